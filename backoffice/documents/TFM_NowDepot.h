#pragma once

#include "NowDepotQuery.h"
#include "StockPick.h"
#include "backoffice/masterdata/GridPrint.h"

#include <QDate>
#include <QDialog>
#include <QHash>
#include <functional>

class BrowserGridModel;
class DataGrid;
class DataSet;
class KeyedComboBox;
class QLineEdit;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;
class Settings;
class TFM_Data;

// What "入库明细" and "出库明细" hand to the purchase or sales detail list before they run its
// main-window action: the year up to the server's date, and the goods item.
struct MovementDetailPreset
{
    QString action; // A_CGGoDepotMX or A_XS_OutDepotMX
    QDate from;
    QDate to;
    QString goodsCode;
    QString partner; // the document's provider or client: the list then shows that partner's lines only
};

// What "查看组合" hands to the goods-combination list before it runs BS_BrowGroup.
struct GroupPreset
{
    QString goodsCode;
    QString caption;
};

// "当前库存查询": the current stock per goods item and warehouse, limited to the operator's
// warehouses, and the stock picker of the document pages. As a plain query the window builds its
// own list from its filters; as a picker it shows the list its page asked for and hands the chosen
// row to the page, with the price a sales line starts with.
class TFM_NowDepot : public QDialog
{
    Q_OBJECT
public:
    static inline const QString PurchaseDetailRight = QStringLiteral("采购明细表");
    static inline const QString SalesDetailRight = QStringLiteral("销售明细表");
    static inline const QString GroupWindow = QStringLiteral("商品组合");
    static inline const QString AllWarehouses = QStringLiteral("全部仓库");

    // Runs a main-window action by name (its module right tested); false when refused or absent.
    using ActionRunner = std::function<bool(const QString &action)>;
    // Whether the main window has the action, i.e. its window is part of the program.
    using ActionCheck = std::function<bool(const QString &action)>;

    TFM_NowDepot(TFM_Data &data, const Settings &settings, ActionRunner runAction, QWidget *parent = nullptr);
    ~TFM_NowDepot() override;

    // The main window's action: the caption, every warehouse, the plain query; shown modally.
    void showQuery(const QString &caption);

    // The picker of a page: the caller's list (its warehouse and its goods edit's text as the
    // keyword, filtered as the query filters) shown modally with the warehouse box on the page's
    // warehouse; the caller is cleared when it closes. The caption stays as it is.
    void pickFor(const QString &caller, const QString &warehouseNo, const QString &keyword);
    // The same list without showing the window: exactly one row is picked at once.
    // Failed: nothing was picked because the list or the price could not be read (the user was
    // told) or no page is registered for the caller.
    enum class DirectPick { Failed, NoRows, Picked, SeveralRows };
    DirectPick pickDirectly(const QString &caller, const QString &warehouseNo, const QString &keyword);

    // A page's target for its caller; pages unregister before they go.
    void addTarget(const QString &caller, StockPickTarget *target);
    void removeTarget(StockPickTarget *target);

    // DBGridEh1DblClick (also Enter in the grid): the current row to the caller's page, then the
    // window closes. Nothing happens on an empty list or without a caller; false then.
    bool DBGridEh1DblClick();

    QString NowDepotCaller() const { return m_caller; }
    DataSet *ADO_NowDepot() const { return m_rows; }
    // The list's model: its footers arrive after the first screen of a long list.
    const BrowserGridModel &gridModel() const { return *m_model; }

    void setPreviewRunner(GridPrint::PreviewRunner runner) { m_preview = std::move(runner); }
    void setMovementDetailPreset(std::function<void(const MovementDetailPreset &)> preset)
    {
        m_detailPreset = std::move(preset);
    }
    void setGroupPreset(std::function<void(const GroupPreset &)> preset) { m_groupPreset = std::move(preset); }
    // Unset, every action is taken to be there.
    void setActionCheck(ActionCheck check) { m_hasAction = std::move(check); }

protected:
    void hideEvent(QHideEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QLayout *buildFilterBar();
    QLayout *buildButtonBar();
    QPushButton *button(const QString &name, const QString &text, std::function<void()> action);

    void prepare(const QString &pageKeyword);
    void fillWarehouses();
    void fillTree(const QString &rootType);
    NowDepotFilter filter(const QString &warehouseNo, const QString &keyword) const;
    bool runList(const ListQuery &query);
    void runQuery(const QString &category = {});
    bool loadForCaller(const QString &warehouseNo, const QString &keyword);
    void categoryClicked(QTreeWidgetItem *node);

    // list: the detail list's right, which is also its name.
    void movementDetail(const QString &list, const QString &action);
    void showGroup();
    // False, after saying so, when the action's window is not part of the program.
    bool provided(const QString &action, const QString &window) const;
    void printList();
    void toggleTree();

    TFM_Data &m_data;
    const Settings &m_settings;
    ActionRunner m_runAction;
    ActionCheck m_hasAction;
    GridPrint::PreviewRunner m_preview;
    std::function<void(const MovementDetailPreset &)> m_detailPreset;
    std::function<void(const GroupPreset &)> m_groupPreset;
    QHash<QString, StockPickTarget *> m_targets;
    QString m_caller;
    ListQuery m_query;
    bool m_maximizedForPick = false;

    DataSet *m_rows;
    BrowserGridModel *m_model;
    DataGrid *m_grid;
    QTreeWidget *m_tree;          // TreeView1
    KeyedComboBox *m_warehouses;  // ComboBox1
    QLineEdit *m_customCode;      // Edit6
    QLineEdit *m_spec;            // Edit7
    QLineEdit *m_keyword;         // Edit1
    QPushButton *m_treeToggle;
};
