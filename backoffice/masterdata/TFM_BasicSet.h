#pragma once

#include "GoodsCatalog.h"
#include "GoodsFilter.h"
#include "GridPrint.h"
#include "MasterDataRules.h"
#include "PickCaller.h"
#include "common/db/GridModel.h"

#include <QDialog>
#include <QHash>
#include <QVector>
#include <functional>
#include <optional>

class BrowserGridModel;
class DataGrid;
class DataSet;
class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QStackedWidget;
class QTreeWidget;
class QTreeWidgetItem;
class Settings;
class SqlDialect;
class TFM_Data;

// "商品目录": the browser of goods, staff, clients and providers, the stock alarm list, and the
// one picker through which other windows choose a goods item, a client or a provider. Every list
// is read-only here; rows are added and changed in the record editor, deleted with the rules'
// guards, and every change tests the operator's module right, also when the window picks.
class TFM_BasicSet : public QDialog
{
    Q_OBJECT
public:
    enum Page { GoodsPage = 0, StaffPage = 1, ClientPage = 2, ProviderPage = 3, AlarmPage = 4 };

    static inline const QString StaffRight = QStringLiteral("员工资料");
    static inline const QString ClientRight = QStringLiteral("客户资料");
    static inline const QString ProviderRight = QStringLiteral("供应商资料");
    static inline const QString CountLabel = QStringLiteral("符合条件的记录数：");

    // Shows the record editor modally on the row the DataSet stands on (appended or in edit
    // state) at its page (0 goods, 1 service items, 2 staff, 3 clients, 4 providers) with its
    // caption. The module right has been tested; a row still being edited when the editor
    // returns was not saved and is dropped.
    using RecordEditor = std::function<void(DataSet &rows, int page, const QString &caption)>;
    // Fills a tree from a code table (ClsMsg, ClsygMsg), only the subtrees of roots of the given
    // type when one is given; nodes read "code name" or carry their code in Qt::UserRole.
    using TreeBuilder = std::function<void(QTreeWidget &tree, const QString &table, const QString &rootType)>;

    TFM_BasicSet(TFM_Data &data, Settings &settings, QWidget *parent = nullptr);
    ~TFM_BasicSet() override;

    void setRecordEditor(RecordEditor editor) { m_editor = std::move(editor); }
    // The rules of the goods, staff, client and provider lists. By default the goods rule reads
    // the editor page this window opened the editor on; give the editor's own context instead
    // when it can change pages while it is open.
    void setRulesContext(const MasterDataRules::Context &context);
    void setTreeBuilder(TreeBuilder builder) { m_treeBuilder = std::move(builder); }
    void setPreviewRunner(GridPrint::PreviewRunner runner) { m_preview = std::move(runner); }
    PickTargets &pickTargets() { return m_targets; }

    // The main window's actions BS_GoodsMsg, BS_PerMsg, BS_ClientMsg, BS_ProviderMsg, BS_BaoJing:
    // caption, page, shown modally.
    void showPage(int page, const QString &caption);
    // The same, shown without waiting for it to close.
    void openPage(int page, const QString &caption);

    // The picker: shows the page modally for the context and clears the context afterwards.
    // The purchase page hands over the text of its goods edit as the list's keyword; a caller
    // that names the window its own way gives the caption.
    void pick(const QString &context, int page, const QString &presetKeyword = {}, const QString &caption = {});
    // The same without showing it, when the caller's own query found exactly this goods item.
    void pickGoodsDirectly(const QString &context, const QString &goodsCode);
    // The same, shown without waiting.
    void openPicker(const QString &context, int page, const QString &presetKeyword = {});

    QString PickCaller() const { return m_pickCaller; }
    void setPickCaller(const QString &context) { m_pickCaller = context; }

    DataSet *ADO_GoodS() const { return m_lists[GoodsPage].rows; }
    DataSet *ADO_PerMsg() const { return m_lists[StaffPage].rows; }
    DataSet *ADO_ClientMsg() const { return m_lists[ClientPage].rows; }
    DataSet *ADO_ProviderMsg() const { return m_lists[ProviderPage].rows; }
    DataSet *ADO_BaoJing() const { return m_lists[AlarmPage].rows; }
    int currentPage() const;

protected:
    void hideEvent(QHideEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // One list of the window: its rows, grid and the query they show.
    struct List
    {
        DataSet *rows = nullptr;
        BrowserGridModel *model = nullptr;
        DataGrid *grid = nullptr;
        QTreeWidget *tree = nullptr;
        ListQuery query;
        QString countField; // the footer column counting the rows, if any
        QString exportName;
        QStringList printTitle;
        bool dateLine = false; // print date and operator under the title
    };

    // How a list shows its rows and names them when printed or exported.
    struct ListLook
    {
        QList<GridColumn> columns;
        QString exportName;
        QStringList printTitle;
    };

    // Building
    QWidget *buildGoodsPage();
    QWidget *buildBulkDiscountPanel(QWidget *parent);
    QWidget *buildStaffPage();
    QWidget *buildUnitPage(Page page);
    QWidget *buildAlarmPage();
    List &buildList(Page page, const QString &gridName, const QString &table, const ListLook &look);
    void countRows(Page page, const QString &labelField, const QString &countField);
    QTreeWidget *buildTree(Page page, const QString &name);
    QPushButton *treeToggle(QWidget *parent, Page page, const QString &name);
    void layOutPage(QWidget *page, Page list, const QList<QLayout *> &bars);
    QPushButton *button(QWidget *parent, const QString &name, const QString &text, std::function<void()> action);
    QLineEdit *keywordEdit(QWidget *parent, const QString &name, std::function<void()> onEnter);

    // Shared list work
    void preparePage(int page, const QString &caption);
    void BookChange(int page);
    bool runList(Page page, const ListQuery &query);
    void sortList(Page page, const QString &field, bool ascending);
    void showCount(Page page);
    void focusGridIfRows(Page page);
    void printList(Page page);
    void exportList(Page page);
    void toggleTree(Page page, QPushButton *toggle);
    void gridActivated(Page page);
    bool allowed(const QString &right) const;
    void runEditor(DataSet &rows, int page, const QString &caption);
    // The rows read, or nothing when they could not be (the user was told).
    std::optional<GoodsCatalog::CodeRows> fillTree(QTreeWidget *tree, const QString &table, const QString &rootType);
    QString selectedCode(QTreeWidget *tree) const;
    SqlDialect dialect() const;
    void closeAfterPick(PickOutcome outcome);

    // Goods page
    void showGoods();
    void runGoodsQuery(bool fromCategory);
    void runGoodsList(const GoodsFilter &filter);
    void goodsCategoryClicked(QTreeWidgetItem *node);
    void goodsAdd();
    void goodsModify();
    void goodsDelete();
    void goodsPicked();
    void bulkDiscountShow();
    void bulkDiscountApply();
    QString rootTypeOf(const QString &categoryCode) const;

    // Staff, clients, providers
    void showStaff();
    void staffQuery();
    void staffDepartmentClicked(QTreeWidgetItem *node);
    void unitQuery(Page page);
    void unitRefresh(Page page);
    void unitAdd(Page page);
    DataSet *unitRowToChange(Page page);
    void unitModify(Page page);
    void unitDelete(Page page);
    void unitPicked(Page page);

    // Stock alarm
    void alarmQuery();
    void alarmCategoryClicked(QTreeWidgetItem *node);
    void alarmModifyGoods();

    TFM_Data &m_data;
    Settings &m_settings;
    RecordEditor m_editor;
    TreeBuilder m_treeBuilder;
    GridPrint::PreviewRunner m_preview;
    PickTargets m_targets;
    QString m_pickCaller;
    QString m_presetKeyword;
    int m_editorPage = -1;
    bool m_maximizedForPurchase = false;

    QStackedWidget *m_book = nullptr;
    QVector<List> m_lists;
    QLabel *m_status = nullptr;
    QHash<QTreeWidget *, QString> m_treeRows; // what each tree was built from

    // Goods page state
    QLineEdit *m_goodsKeyword = nullptr; // Edit1
    QCheckBox *m_showStopped = nullptr;  // CheckBox1
    QString m_lastNodeCode;              // Edit6: the code of the last clicked category
    QHash<QString, QString> m_rootTypes; // ADO_XMType
    QFrame *m_bulkPanel = nullptr;       // Panel14
    QComboBox *m_bulkAllow = nullptr;    // ComboBox1
    QLineEdit *m_bulkRate = nullptr;     // Edit5

    QLineEdit *m_staffKeyword = nullptr;    // Edit3
    QLineEdit *m_clientKeyword = nullptr;   // Edit2
    QLineEdit *m_providerKeyword = nullptr; // Edit4
    QLineEdit *m_alarmKeyword = nullptr;    // Edit8
    QRadioButton *m_alarmAll = nullptr;     // RadioButton1
    QRadioButton *m_alarmHigh = nullptr;    // RadioButton2
    QRadioButton *m_alarmLow = nullptr;     // RadioButton3
};
