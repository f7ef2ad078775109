#pragma once

#include "common/db/GridModel.h"
#include "common/db/ListQuery.h"
#include "common/print/GridPrint.h"

#include <QDialog>
#include <QHash>
#include <QVector>
#include <functional>

class BrowserGridModel;
class DataGrid;
class DataSet;
class GridModel;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class QTreeWidget;
class QTreeWidgetItem;
class Settings;
class SqlDialect;
class TFM_Data;

// The till's read-only look-up window ("FM_BasicSet"): the goods catalogue with its category tree,
// the current stock, the members, the staff and the count-card balances, one page each. The main
// window opens the pages; the checkouts open them as pickers with PickCaller set, and a double
// click, Enter or "确  定" hands the choice to the open checkout. Closing it picks nothing. Its
// one write is the order of the goods within a category (the touch checkout's goods buttons).
class TillLookUp : public QDialog
{
    Q_OBJECT
public:
    enum Page { GoodsPage = 0, StockPage = 1, MemberPage = 2, StaffPage = 3, CountPage = 4 };

    static inline const QString CountLabel = QStringLiteral("符合条件的记录数：");
    static inline const QString SecondLevelMessage = QStringLiteral("请首先选择二级分类！");
    static inline const QString AllWarehouses = QStringLiteral("全部仓库");
    static inline const QString AllTypes = QStringLiteral("全部");

    TillLookUp(TFM_Data &data, Settings &settings, QWidget *parent = nullptr);
    ~TillLookUp() override;

    // The main window's actions: caption and page, shown modally.
    void showPage(int page, const QString &caption);
    // The same, shown without waiting for it to close.
    void openPage(int page, const QString &caption);
    // The checkout found several goods for a typed text: the goods page lists them, the text in
    // the keyword box, for the pick of the caller set by the checkout.
    void showEntryMatches(const QString &text);
    // The checkout's count items: the card's count balances, its conditions fixed to the card.
    void showCountItems(const QString &cardNo);

    void setPreviewRunner(GridPrint::PreviewRunner runner) { m_preview = std::move(runner); }

    // Whether the lists still read through the store and member connections as they are now.
    // 打开连接 makes the member connection anew when it goes to another engine (or back), and a
    // list made on the one before would read through a connection that is gone.
    bool readsCurrentConnections() const;

    int currentPage() const;
    DataSet *rows(Page page) const;
    DataSet *countItems() const { return m_items; }
    DataGrid *grid(Page page) const;
    DataGrid *itemGrid() const { return m_itemGrid; }
    // The pick of the page shown (double click, Enter, "确  定"), as PickCaller says.
    void pick();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    struct List
    {
        DataSet *rows = nullptr;
        BrowserGridModel *model = nullptr;
        DataGrid *grid = nullptr;
        QTreeWidget *tree = nullptr;
        QLineEdit *keyword = nullptr;
        ListQuery query;
        QString exportName;
        QString printText;
    };

    QWidget *buildGoodsPage();
    QWidget *buildStockPage();
    QWidget *buildMemberPage();
    QWidget *buildStaffPage();
    QWidget *buildCountPage();
    void buildKeypad(QWidget *page);
    List &buildList(Page page, const QString &gridName, bool memberConnection, const QList<GridColumn> &columns);
    QTreeWidget *buildTree(Page page, const QString &name);
    QPushButton *button(QWidget *parent, const QString &name, const QString &text, std::function<void()> action);
    QPushButton *treeToggle(QWidget *parent, Page page, const QString &name);
    QLineEdit *keywordEdit(QWidget *parent, const QString &name, std::function<void()> onEnter);
    QWidget *pageWith(const QString &name, Page list, const QList<QLayout *> &bars);

    void prepare(int page, const QString &caption);
    void BookChange(int page);
    bool runList(Page page, const ListQuery &query);
    void sortList(Page page, const QString &field, bool ascending);
    void showCount(Page page);
    void focusGridIfRows(Page page);
    void printList(Page page);
    void exportList(Page page);
    void toggleTree(Page page, QPushButton *toggle);
    void fillTree(QTreeWidget *tree, const QString &rootType);
    SqlDialect storeDialect() const;
    SqlDialect memberDialect() const;
    QString pickCaller() const;

    void showGoods();
    void runGoodsQuery();
    void goodsCategoryClicked(QTreeWidgetItem *node);
    void runCategory();
    void moveGoods(bool up);

    void showStock();
    void runStockQuery();
    void stockCategoryClicked(QTreeWidgetItem *node);
    QString chosenWarehouse() const;

    void runMemberQuery();
    void runStaffQuery();
    void showCount();
    void runCountQuery();
    void showKeypad(bool shown);

    TFM_Data &m_data;
    Settings &m_settings;
    GridPrint::PreviewRunner m_preview;
    QStackedWidget *m_book = nullptr;
    QVector<List> m_lists;
    QLabel *m_status = nullptr;
    bool m_keepGoods = false;     // the goods page shows the matches it was given
    QString m_secondLevel;        // the chosen second-level category of the goods page
    QComboBox *m_warehouses = nullptr;
    QString m_stockCategory;
    QGroupBox *m_countConditions = nullptr; // GroupBox8
    QComboBox *m_cardTypes = nullptr;
    QLineEdit *m_countCard = nullptr;       // Edit7
    QLineEdit *m_countName = nullptr;
    QLineEdit *m_countPhone = nullptr;
    DataSet *m_items = nullptr;
    GridModel *m_itemModel = nullptr;
    DataGrid *m_itemGrid = nullptr;
    QWidget *m_memberConditions = nullptr;
    QWidget *m_keypad = nullptr;
};
