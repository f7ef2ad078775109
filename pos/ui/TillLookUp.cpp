/*
 * A lookup dialog with five pages (goods, stock, members, staff and count-card balances) kept in a
 * stacked widget. Each page is a read-only DataSet shown through a grid model, with an optional
 * category tree and a keyword box. prepare switches the page and BookChange loads it. Every list
 * query goes through runList, which stores the ListQuery so that header sorting and refresh can
 * run it again with the database doing the ordering. pick reads the session's pick caller and,
 * when the dialog was opened for that kind of pick and a current row exists, hands the row to the
 * shown TillCheckout and accepts. Enter or a double-click in any grid reaches pick through
 * eventFilter, and F3 returns the focus to the keyword box.
 */
#include "TillLookUp.h"
#include "pos/core/PickCallers.h"

#include "TillCheckout.h"
#include "pos/core/CheckoutBill.h"
#include "pos/core/LookUpQueries.h"
#include "pos/core/TFM_Data.h"
#include "pos/core/TillSettings.h"
#include "common/db/CodeKeys.h"
#include "common/db/DataSet.h"
#include "common/db/Sql.h"
#include "common/db/SqlDialect.h"
#include "common/db/WarehouseRights.h"
#include "common/settings/Settings.h"
#include "common/ui/BrowTree.h"
#include "common/ui/BrowserGridModel.h"
#include "common/ui/DataGrid.h"
#include "common/ui/ErrorGuard.h"
#include "common/ui/GridExportDialog.h"
#include "common/ui/HighlightCurrentRow.h"
#include "common/ui/Prompt.h"

#include <QApplication>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStackedWidget>
#include <QStatusBar>
#include <QTableView>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// These alias the PickCallers strings; pick, showGoods and showCount compare them with the
// session's PickCaller.
const QString &GoodsPick = PickCallers::CheckoutGoods;
const QString &TouchGoodsPick = PickCallers::TouchGoods;
const QString &MemberPick = PickCallers::Member;
const QString &SalespersonPick = PickCallers::Salesperson;
const QString &CountPick = PickCallers::CountItems;
// The print title used by both the goods and stock pages.
const QString AlarmText = QStringLiteral("库存报警表");

// Each entry is a field name, its column header and its width in pixels.
QList<GridColumn> goodsColumns()
{
    return {{QStringLiteral("FIncode"), QStringLiteral("编号"), 90},      {QStringLiteral("FName"), QStringLiteral("商品名称"), 160},
            {QStringLiteral("FGuge"), QStringLiteral("规格型号"), 80},    {QStringLiteral("FChanDi"), QStringLiteral("产地"), 80},
            {QStringLiteral("FUnit"), QStringLiteral("单位"), 50},        {QStringLiteral("FLeiBie"), QStringLiteral("类别"), 90},
            {QStringLiteral("FLSJ"), QStringLiteral("零售价"), 70},       {QStringLiteral("FPFJ"), QStringLiteral("批发价"), 70},
            {QStringLiteral("FDemo"), QStringLiteral("备注"), 120}};
}

QList<GridColumn> stockColumns()
{
    return {{QStringLiteral("FIncode"), QStringLiteral("编号"), 90},     {QStringLiteral("FName"), QStringLiteral("商品名称"), 160},
            {QStringLiteral("FGuge"), QStringLiteral("规格型号"), 90},   {QStringLiteral("FUnit"), QStringLiteral("单位"), 50},
            {QStringLiteral("FSL"), QStringLiteral("库存"), 70},         {QStringLiteral("FBZSL"), QStringLiteral("包装数量"), 70},
            {QStringLiteral("FLSJ"), QStringLiteral("零售价"), 70},      {QStringLiteral("DepotName"), QStringLiteral("仓库"), 90},
            {QStringLiteral("FDemo"), QStringLiteral("备注"), 120}};
}

QList<GridColumn> memberColumns()
{
    return {{QStringLiteral("CardNo"), QStringLiteral("会员卡号"), 90},     {QStringLiteral("CardTypeNo"), QStringLiteral("会员卡类型"), 90},
            {QStringLiteral("HY_Name"), QStringLiteral("会员姓名"), 80},    {QStringLiteral("HY_Sex"), QStringLiteral("会员性别"), 60},
            {QStringLiteral("CardStat"), QStringLiteral("状态"), 50},       {QStringLiteral("isCZ"), QStringLiteral("储值"), 50},
            {QStringLiteral("isJF"), QStringLiteral("积分"), 50},           {QStringLiteral("isZK"), QStringLiteral("折扣"), 50},
            {QStringLiteral("isJC"), QStringLiteral("计次"), 50},           {QStringLiteral("CZ_JinE"), QStringLiteral("储值金额"), 70},
            {QStringLiteral("JF_FenShu"), QStringLiteral("积分数"), 60},    {QStringLiteral("KS_Date"), QStringLiteral("开始日期"), 80},
            {QStringLiteral("YX_Date"), QStringLiteral("有效日期"), 80},    {QStringLiteral("HY_ShengRi"), QStringLiteral("会员生日"), 80},
            {QStringLiteral("HY_SRType"), QStringLiteral("生日类别"), 60},  {QStringLiteral("HY_HTel"), QStringLiteral("手机"), 90},
            {QStringLiteral("HY_Tel"), QStringLiteral("电话"), 90},         {QStringLiteral("HY_SFZ"), QStringLiteral("身份证"), 130},
            {QStringLiteral("FMemo"), QStringLiteral("备注"), 120}};
}

QList<GridColumn> staffColumns()
{
    return {{QStringLiteral("FNo"), QStringLiteral("编号"), 60},          {QStringLiteral("FName"), QStringLiteral("姓名"), 80},
            {QStringLiteral("Sex"), QStringLiteral("性别"), 40},          {QStringLiteral("ShengRi"), QStringLiteral("出生日期"), 80},
            {QStringLiteral("Tel"), QStringLiteral("联系电话"), 90},      {QStringLiteral("H_Tel"), QStringLiteral("手机"), 90},
            {QStringLiteral("F_Tel"), QStringLiteral("分机号码"), 70},    {QStringLiteral("PY_Date"), QStringLiteral("聘用日期"), 80},
            {QStringLiteral("SFZ_Code"), QStringLiteral("身份证号"), 130}, {QStringLiteral("GongZuo"), QStringLiteral("工作类型"), 80},
            {QStringLiteral("FStat"), QStringLiteral("状态"), 50},        {QStringLiteral("Memo"), QStringLiteral("备注"), 120}};
}

QList<GridColumn> countCardColumns()
{
    return {{QStringLiteral("CardNo"), QStringLiteral("会员卡号"), 90},   {QStringLiteral("HY_Name"), QStringLiteral("会员姓名"), 80},
            {QStringLiteral("FTypeName"), QStringLiteral("卡类型"), 80},  {QStringLiteral("isJC"), QStringLiteral("计次状态"), 60},
            {QStringLiteral("KS_Date"), QStringLiteral("开卡日期"), 80},  {QStringLiteral("YX_Date"), QStringLiteral("有效日期"), 80},
            {QStringLiteral("HY_HTel"), QStringLiteral("会员手机号"), 90}, {QStringLiteral("FMemo"), QStringLiteral("备注"), 120}};
}

QList<GridColumn> countItemColumns()
{
    return {{QStringLiteral("FIncode"), QStringLiteral("编号"), 90}, {QStringLiteral("FName"), QStringLiteral("名称"), 140},
            {QStringLiteral("FGuge"), QStringLiteral("规格型号"), 80}, {QStringLiteral("FUnit"), QStringLiteral("单位"), 50},
            {QStringLiteral("FSL"), QStringLiteral("数量"), 60},      {QStringLiteral("FDJ"), QStringLiteral("单价"), 70},
            {QStringLiteral("FJE"), QStringLiteral("金额"), 80},      {QStringLiteral("FMemo"), QStringLiteral("摘要"), 120}};
}

// The current row as a record, for the routines that take one (the count line).
QSqlRecord currentRecord(const DataSet &rows)
{
    QSqlRecord record;
    // Copies every field name of the data set, with the current row's value, into a fresh record.
    for (const QString &field : rows.fieldNames()) {
        QSqlField column(field);
        column.setValue(rows.value(field));
        record.append(column);
    }
    return record;
}

bool hasCurrentRow(const DataSet *rows)
{
    // A null, closed or empty data set, or one with no current row, counts as having no row;
    // callers check this before reading current values.
    return rows && rows->isOpen() && !rows->isEmpty() && rows->currentRow() >= 0;
}

} // namespace

// m_lists holds one List per Page value.
TillLookUp::TillLookUp(TFM_Data &data, Settings &settings, QWidget *parent)
    : QDialog(parent)
    , m_data(data)
    , m_settings(settings)
    , m_book(new QStackedWidget(this))
    , m_lists(5)
{
    setObjectName(QStringLiteral("FM_BasicSet"));
    resize(960, 600);
    m_book->setObjectName(QStringLiteral("Book"));
    // Pages must be added in Page order, because currentPage() compares the stack index directly
    // with Page values.
    m_book->addWidget(buildGoodsPage());
    m_book->addWidget(buildStockPage());
    m_book->addWidget(buildMemberPage());
    m_book->addWidget(buildStaffPage());
    m_book->addWidget(buildCountPage());

    auto *statusBar = new QStatusBar(this);
    statusBar->setObjectName(QStringLiteral("StatusBar1"));
    statusBar->setSizeGripEnabled(false);
    m_status = new QLabel(statusBar);
    m_status->setObjectName(QStringLiteral("StatusBar1Panel0"));
    // The stretch of 1 lets the label take the whole width of the bar; showCount writes the row
    // count into it.
    statusBar->addWidget(m_status, 1);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 0);
    layout->addWidget(m_book, 1);
    layout->addWidget(statusBar);
}

TillLookUp::~TillLookUp() = default;

// True when the goods, member, count-card and item data sets still use the same driver objects as
// the data module's current connections.
bool TillLookUp::readsCurrentConnections() const
{
    // A connection that is removed and added again has a driver of its own.
    return m_lists[GoodsPage].rows->database().driver() == m_data.ADOConn().driver()
        && m_lists[MemberPage].rows->database().driver() == m_data.ADOConn_PS().driver()
        && m_lists[CountPage].rows->database().driver() == m_data.ADOConn_PS().driver()
        && m_items->database().driver() == m_data.ADOConn_PS().driver();
}

// Building

TillLookUp::List &TillLookUp::buildList(Page page, const QString &gridName, bool memberConnection, const QList<GridColumn> &columns)
{
    List &list = m_lists[page];
    // Member and count lists read the member connection (ADOConn_PS); the other lists read the
    // store connection.
    list.rows = new DataSet(memberConnection ? m_data.ADOConn_PS() : m_data.ADOConn(), this);
    list.rows->setReadOnly(true);
    list.model = new BrowserGridModel(list.rows, this);
    // Clicking a header does not sort in memory. It calls sortList, which runs the stored query
    // again in the chosen order.
    list.model->setSorter([this, page](const QString &field, bool ascending) { sortList(page, field, ascending); });
    list.model->setColumns(columns);
    list.grid = new DataGrid(gridName, list.model);
    // The filter lets Enter in the grid act as a pick.
    list.grid->view()->installEventFilter(this);
    // The goods grid keeps its default selection mode; every other list allows a single row.
    if (page != GoodsPage)
        list.grid->view()->setSelectionMode(QAbstractItemView::SingleSelection);
    // pick runs inside guarded, so a failure while picking does not escape the slot.
    connect(list.grid->view(), &QTableView::doubleClicked, this, [this] { guarded([this] { pick(); }); });
    return list;
}

QTreeWidget *TillLookUp::buildTree(Page page, const QString &name)
{
    auto *tree = new QTreeWidget;
    tree->setObjectName(name);
    tree->setHeaderHidden(true);
    tree->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tree->setMaximumWidth(220);
    // pageWith looks for this tree, so buildTree must run before pageWith for the tree to appear
    // left of the grid.
    m_lists[page].tree = tree;
    return tree;
}

QPushButton *TillLookUp::button(QWidget *parent, const QString &name, const QString &text, std::function<void()> action)
{
    auto *b = new QPushButton(text, parent);
    b->setObjectName(name);
    b->setAutoDefault(false);
    // An empty action leaves the button unconnected; treeToggle relies on this to attach its own
    // handler.
    if (action)
        connect(b, &QPushButton::clicked, this, [action = std::move(action)] { guarded(action); });
    return b;
}

QPushButton *TillLookUp::treeToggle(QWidget *parent, Page page, const QString &name)
{
    QPushButton *toggle = button(parent, name, QStringLiteral("隐藏分类"), {});
    connect(toggle, &QPushButton::clicked, this, [this, page, toggle] { toggleTree(page, toggle); });
    return toggle;
}

QLineEdit *TillLookUp::keywordEdit(QWidget *parent, const QString &name, std::function<void()> onEnter)
{
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(name);
    edit->setMaximumWidth(200);
    // Enter runs the search through guarded, even when the box is empty.
    connect(edit, &QLineEdit::returnPressed, this, [onEnter = std::move(onEnter)] { guarded(onEnter); });
    return edit;
}

// Stacks the given bars above a row that holds the page's tree (if any) and its grid, with the
// grid taking the spare width.
QWidget *TillLookUp::pageWith(const QString &name, Page list, const QList<QLayout *> &bars)
{
    auto *page = new QWidget;
    page->setObjectName(name);
    auto *body = new QHBoxLayout;
    if (m_lists[list].tree)
        body->addWidget(m_lists[list].tree);
    body->addWidget(m_lists[list].grid, 1);
    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    for (QLayout *bar : bars)
        layout->addLayout(bar);
    layout->addLayout(body, 1);
    return page;
}

QWidget *TillLookUp::buildGoodsPage()
{
    List &list = buildList(GoodsPage, QStringLiteral("DBGridEh1"), false, goodsColumns());
    // One footer row: a text label under the code column and the row count under the name column.
    list.model->setFooterRows({{{QStringLiteral("FIncode"), GridFooter::Kind::Text, QStringLiteral("数量：")},
                                {QStringLiteral("FName"), GridFooter::Kind::Count, {}}}});
    HighlightCurrentRow::apply(list.grid->view());
    // The count of a long list follows its first screen.
    list.model->setFootersInBackground(true);
    connect(list.model, &GridModel::footerChanged, this, [this] {
        if (currentPage() == GoodsPage)
            showCount(GoodsPage);
    });
    list.exportName = QStringLiteral("商品信息表");
    list.printText = AlarmText;
    QTreeWidget *tree = buildTree(GoodsPage, QStringLiteral("TreeView1"));
    connect(tree, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem *node) { guarded([&] { goodsCategoryClicked(node); }); });

    auto *tools = new QHBoxLayout;
    auto *search = new QHBoxLayout;
    // The page is built before its buttons so they can be parented on it; the bar layouts are
    // filled after they have been placed.
    QWidget *page = pageWith(QStringLiteral("GoodsMsg"), GoodsPage, {tools, search});
    tools->addWidget(button(page, QStringLiteral("GoodsPrint"), QStringLiteral("打印目录"), [this] { printList(GoodsPage); }));
    tools->addWidget(button(page, QStringLiteral("GoodsExport"), QStringLiteral("导出EXCEL"), [this] { exportList(GoodsPage); }));
    tools->addWidget(treeToggle(page, GoodsPage, QStringLiteral("GoodsHideTree")));
    // On this page OK goes to pick, which runs the search again when the dialog was not opened for
    // a goods pick.
    tools->addWidget(button(page, QStringLiteral("GoodsOK"), QStringLiteral("确  定"), [this] { pick(); }));
    tools->addWidget(button(page, QStringLiteral("GoodsUp"), QStringLiteral("向上移动"), [this] { moveGoods(true); }));
    tools->addWidget(button(page, QStringLiteral("GoodsDown"), QStringLiteral("向下移动"), [this] { moveGoods(false); }));
    tools->addWidget(button(page, QStringLiteral("GoodsClose"), QStringLiteral("关  闭"), [this] { reject(); }));
    tools->addStretch();
    list.keyword = keywordEdit(page, QStringLiteral("Edit1"), [this] { runGoodsQuery(); });
    search->addWidget(new QLabel(QStringLiteral("关键字(F3)："), page));
    search->addWidget(list.keyword);
    search->addWidget(button(page, QStringLiteral("GoodsQuery"), QStringLiteral("查 询"), [this] { runGoodsQuery(); }));
    search->addStretch();
    return page;
}

QWidget *TillLookUp::buildStockPage()
{
    List &list = buildList(StockPage, QStringLiteral("DBGridEh2"), false, stockColumns());
    // Besides the count, the stock footer sums the stock column.
    list.model->setFooterRows({{{QStringLiteral("FIncode"), GridFooter::Kind::Text, QStringLiteral("种类合计")},
                                {QStringLiteral("FName"), GridFooter::Kind::Count, {}},
                                {QStringLiteral("FGuge"), GridFooter::Kind::Text, QStringLiteral("库存合计：")},
                                {QStringLiteral("FSL"), GridFooter::Kind::Sum, {}}}});
    list.model->setFootersInBackground(true);
    list.printText = AlarmText;
    QTreeWidget *tree = buildTree(StockPage, QStringLiteral("TreeView2"));
    connect(tree, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem *node) { guarded([&] { stockCategoryClicked(node); }); });

    auto *bar = new QHBoxLayout;
    QWidget *page = pageWith(QStringLiteral("NowDepot"), StockPage, {bar});
    // Filled on every visit by showStock.
    m_warehouses = new QComboBox(page);
    m_warehouses->setObjectName(QStringLiteral("ComboBox1"));
    m_warehouses->setMinimumWidth(120);
    list.keyword = keywordEdit(page, QStringLiteral("Edit2"), [this] { runStockQuery(); });
    bar->addWidget(new QLabel(QStringLiteral("仓  库："), page));
    bar->addWidget(m_warehouses);
    bar->addWidget(new QLabel(QStringLiteral("关键字(F3)："), page));
    bar->addWidget(list.keyword);
    bar->addWidget(button(page, QStringLiteral("StockQuery"), QStringLiteral("查 询"), [this] { runStockQuery(); }));
    bar->addWidget(button(page, QStringLiteral("StockPrint"), QStringLiteral("打  印"), [this] { printList(StockPage); }));
    bar->addWidget(treeToggle(page, StockPage, QStringLiteral("StockHideTree")));
    bar->addWidget(button(page, QStringLiteral("StockClose"), QStringLiteral("关  闭"), [this] { reject(); }));
    bar->addStretch();
    return page;
}

QWidget *TillLookUp::buildMemberPage()
{
    List &list = buildList(MemberPage, QStringLiteral("DBGridEh3"), true, memberColumns());
    list.exportName = QStringLiteral("会员信息表");
    list.printText = QStringLiteral("会员信息表");
    auto *bar = new QHBoxLayout;
    QWidget *page = pageWith(QStringLiteral("HYFind"), MemberPage, {bar});
    // The keyword and its query button share this panel; showKeypad places the keypad under its
    // bottom edge.
    m_memberConditions = new QWidget(page);
    m_memberConditions->setObjectName(QStringLiteral("Panel3"));
    auto *conditions = new QHBoxLayout(m_memberConditions);
    conditions->setContentsMargins(0, 0, 0, 0);
    list.keyword = keywordEdit(m_memberConditions, QStringLiteral("Edit3"), [this] { runMemberQuery(); });
    // The dialog watches focus on this box so eventFilter can show or hide the touch keypad.
    list.keyword->installEventFilter(this);
    conditions->addWidget(new QLabel(QStringLiteral("查询关键字[F3]："), m_memberConditions));
    conditions->addWidget(list.keyword);
    conditions->addWidget(button(m_memberConditions, QStringLiteral("MemberQuery"), QStringLiteral("查 询"), [this] { runMemberQuery(); }));
    bar->addWidget(m_memberConditions);
    bar->addWidget(button(page, QStringLiteral("MemberExport"), QStringLiteral("导  出"), [this] { exportList(MemberPage); }));
    bar->addWidget(button(page, QStringLiteral("MemberPrint"), QStringLiteral("打  印"), [this] { printList(MemberPage); }));
    bar->addWidget(button(page, QStringLiteral("MemberRefresh"), QStringLiteral("刷  新"), [this] {
        // Refresh does nothing until a member query has run, because an empty select means no
        // stored query.
        if (!m_lists[MemberPage].query.select.isEmpty())
            runList(MemberPage, m_lists[MemberPage].query);
    }));
    bar->addWidget(button(page, QStringLiteral("MemberOK"), QStringLiteral("确  定"), [this] { pick(); }));
    bar->addWidget(button(page, QStringLiteral("MemberClose"), QStringLiteral("关  闭"), [this] { reject(); }));
    bar->addStretch();
    // The keypad is a child of the page but is not placed in its layout; showKeypad positions it.
    buildKeypad(page);
    return page;
}

// The on-screen keypad of touch mode, under the member keyword: its keys reach the keyword box as
// key presses, and it never takes the focus from the box.
void TillLookUp::buildKeypad(QWidget *page)
{
    // Filled background so the grid underneath does not show through the floating keypad.
    m_keypad = new QWidget(page);
    m_keypad->setObjectName(QStringLiteral("KeyPad"));
    m_keypad->setAutoFillBackground(true);
    auto *grid = new QGridLayout(m_keypad);
    const auto key = [this, grid](const QString &name, const QString &caption, int keyCode, const QString &text, int row, int column) {
        auto *b = new QPushButton(caption, m_keypad);
        b->setObjectName(name);
        // If a key took the focus, the keyword box would get FocusOut and eventFilter would hide
        // the keypad at once.
        b->setFocusPolicy(Qt::NoFocus);
        b->setMinimumSize(48, 40);
        grid->addWidget(b, row, column);
        connect(b, &QPushButton::clicked, this, [this, keyCode, text] {
            QLineEdit *box = m_lists[MemberPage].keyword;
            // A synthetic press and release go straight to the box, so it edits its text exactly
            // as it would for a real key.
            QKeyEvent press(QEvent::KeyPress, keyCode, Qt::NoModifier, text);
            QKeyEvent release(QEvent::KeyRelease, keyCode, Qt::NoModifier, text);
            QApplication::sendEvent(box, &press);
            QApplication::sendEvent(box, &release);
        });
    };
    // Digits fill a 3x3 grid in reading order: digit 5 goes to row (5-1)/3 = 1, column (5-1)%3 =
    // 1, and digit 9 to row 2, column 2. Qt::Key_0 + digit gives Qt::Key_1..Key_9 because Qt's
    // digit key codes are consecutive.
    for (int digit = 1; digit <= 9; ++digit)
        key(QStringLiteral("KeyPad%1").arg(digit), QString::number(digit), Qt::Key_0 + digit, QString::number(digit),
            (digit - 1) / 3, (digit - 1) % 3);
    key(QStringLiteral("KeyPad0"), QStringLiteral("0"), Qt::Key_0, QStringLiteral("0"), 3, 0);
    // Backspace carries no text; the box deletes a character on the key code alone.
    key(QStringLiteral("KeyPadBack"), QStringLiteral("←"), Qt::Key_Backspace, QString(), 3, 1);
    // Return reaches the box as Enter would, so returnPressed fires and the member query runs.
    key(QStringLiteral("KeyPadEnter"), QStringLiteral("确认"), Qt::Key_Return, QStringLiteral("\r"), 3, 2);
    m_keypad->adjustSize();
    // Stays hidden until the keyword box gains focus in touch mode.
    m_keypad->hide();
}

void TillLookUp::showKeypad(bool shown)
{
    if (!shown) {
        m_keypad->hide();
        return;
    }
    QWidget *page = m_keypad->parentWidget();
    // Both points are mapped into page coordinates, the keypad's parent, so the keypad lines up
    // with the box's left edge and sits just below the conditions panel.
    const QPoint boxLeft = m_lists[MemberPage].keyword->mapTo(page, QPoint(0, 0));
    const int below = m_memberConditions->mapTo(page, QPoint(0, m_memberConditions->height())).y();
    m_keypad->move(boxLeft.x(), below);
    m_keypad->show();
    // Raised so it stays above the grid it overlaps.
    m_keypad->raise();
}

QWidget *TillLookUp::buildStaffPage()
{
    List &list = buildList(StaffPage, QStringLiteral("DBGridEh4"), false, staffColumns());
    list.exportName = QStringLiteral("员工信息表");
    list.printText = QStringLiteral("员工信息表");
    auto *bar = new QHBoxLayout;
    QWidget *page = pageWith(QStringLiteral("PerMsg"), StaffPage, {bar});
    list.keyword = keywordEdit(page, QStringLiteral("Edit4"), [this] { runStaffQuery(); });
    bar->addWidget(new QLabel(QStringLiteral("关键字(F3)："), page));
    bar->addWidget(list.keyword);
    bar->addWidget(button(page, QStringLiteral("StaffQuery"), QStringLiteral("查 询"), [this] { runStaffQuery(); }));
    bar->addWidget(button(page, QStringLiteral("StaffExport"), QStringLiteral("导  出"), [this] { exportList(StaffPage); }));
    bar->addWidget(button(page, QStringLiteral("StaffPrint"), QStringLiteral("打  印"), [this] { printList(StaffPage); }));
    bar->addWidget(button(page, QStringLiteral("StaffRefresh"), QStringLiteral("刷  新"), [this] { runStaffQuery(); }));
    bar->addWidget(button(page, QStringLiteral("StaffOK"), QStringLiteral("确  定"), [this] { pick(); }));
    bar->addWidget(button(page, QStringLiteral("StaffClose"), QStringLiteral("关  闭"), [this] { reject(); }));
    bar->addStretch();
    return page;
}

QWidget *TillLookUp::buildCountPage()
{
    List &list = buildList(CountPage, QStringLiteral("DBGridEh5"), true, countCardColumns());
    // The footer counts the card rows.
    list.model->setFooterRows({{{QStringLiteral("CardNo"), GridFooter::Kind::Text, QStringLiteral("记录数：")},
                                {QStringLiteral("HY_Name"), GridFooter::Kind::Count, {}}}});
    m_items = new DataSet(m_data.ADOConn_PS(), this);
    m_items->setReadOnly(true);
    m_items->setSql(LookUpQueries::countItemsSql());
    // The items follow the current card row as a detail list, matched on CardNo.
    m_items->setMaster(list.rows, QStringLiteral("CardNo"), QStringLiteral("CardNo"));
    m_itemModel = new GridModel(m_items, this);
    m_itemModel->setColumns(countItemColumns());
    m_itemModel->setFooterRows({{{QStringLiteral("FIncode"), GridFooter::Kind::Text, QStringLiteral("合  计")},
                                 {QStringLiteral("FName"), GridFooter::Kind::Count, {}},
                                 {QStringLiteral("FSL"), GridFooter::Kind::Sum, {}},
                                 {QStringLiteral("FJE"), GridFooter::Kind::Sum, {}}}});
    m_itemGrid = new DataGrid(QStringLiteral("DBGridEh6"), m_itemModel);
    m_itemGrid->view()->setSelectionMode(QAbstractItemView::SingleSelection);
    HighlightCurrentRow::apply(m_itemGrid->view());
    m_itemGrid->view()->installEventFilter(this);
    // A double-click on an item also picks; for a count pick, pick reads the current item row, not
    // the card.
    connect(m_itemGrid->view(), &QTableView::doubleClicked, this, [this] { guarded([this] { pick(); }); });

    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("JiCi"));
    // showCountItems disables this box while it shows one given card.
    m_countConditions = new QGroupBox(QStringLiteral("查询条件"), page);
    m_countConditions->setObjectName(QStringLiteral("GroupBox8"));
    auto *conditions = new QHBoxLayout(m_countConditions);
    m_cardTypes = new QComboBox(m_countConditions);
    m_cardTypes->setObjectName(QStringLiteral("ComboBox2"));
    m_countCard = new QLineEdit(m_countConditions);
    m_countCard->setObjectName(QStringLiteral("Edit7"));
    m_countName = new QLineEdit(m_countConditions);
    m_countName->setObjectName(QStringLiteral("Edit8"));
    m_countPhone = new QLineEdit(m_countConditions);
    m_countPhone->setObjectName(QStringLiteral("Edit9"));
    conditions->addWidget(new QLabel(QStringLiteral("卡类型："), m_countConditions));
    conditions->addWidget(m_cardTypes);
    conditions->addWidget(new QLabel(QStringLiteral("会员卡号："), m_countConditions));
    conditions->addWidget(m_countCard);
    conditions->addWidget(new QLabel(QStringLiteral("会员姓名："), m_countConditions));
    conditions->addWidget(m_countName);
    conditions->addWidget(new QLabel(QStringLiteral("会员手机号："), m_countConditions));
    conditions->addWidget(m_countPhone);
    // Enter in any of the three boxes runs the card search.
    for (QLineEdit *edit : {m_countCard, m_countName, m_countPhone})
        connect(edit, &QLineEdit::returnPressed, this, [this] { guarded([this] { runCountQuery(); }); });

    auto *bar = new QHBoxLayout;
    bar->addWidget(m_countConditions, 1);
    bar->addWidget(button(page, QStringLiteral("CountQuery"), QStringLiteral("查  询"), [this] { runCountQuery(); }));
    bar->addWidget(button(page, QStringLiteral("CountOK"), QStringLiteral("确  定"), [this] { pick(); }));
    bar->addWidget(button(page, QStringLiteral("CountClose"), QStringLiteral("关  闭"), [this] { reject(); }));
    // This page builds its own layout instead of using pageWith because it stacks a second grid
    // below the cards.
    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(bar);
    layout->addWidget(list.grid, 1);
    layout->addWidget(new QLabel(QStringLiteral("计次项目："), page));
    layout->addWidget(m_itemGrid, 1);
    return page;
}

// Showing

int TillLookUp::currentPage() const
{
    return m_book->currentIndex();
}

DataSet *TillLookUp::rows(Page page) const
{
    return m_lists[page].rows;
}

DataGrid *TillLookUp::grid(Page page) const
{
    return m_lists[page].grid;
}

QString TillLookUp::pickCaller() const
{
    // Read fresh each time; whoever opens the dialog sets it in the session to say what the pick
    // is for.
    return m_data.session().PickCaller;
}

SqlDialect TillLookUp::storeDialect() const
{
    return SqlDialect::of(m_data.ADOConn());
}

SqlDialect TillLookUp::memberDialect() const
{
    return SqlDialect::of(m_data.ADOConn_PS());
}

// Title, page and a cleared status come first, and then BookChange loads the page.
void TillLookUp::prepare(int page, const QString &caption)
{
    setWindowTitle(caption);
    m_book->setCurrentIndex(page);
    m_status->clear();
    BookChange(page);
}

void TillLookUp::showPage(int page, const QString &caption)
{
    // A page index outside the Page range is ignored.
    if (page < GoodsPage || page > CountPage)
        return;
    // Hiding a dialog that openPage showed modeless lets exec show it again as a modal one.
    if (isVisible())
        hide();
    prepare(page, caption);
    exec();
    // exec has returned at this point, so these resets happen when the dialog closes: a later
    // visit runs its own goods query, and the keypad does not stay up.
    m_keepGoods = false;
    showKeypad(false);
}

void TillLookUp::openPage(int page, const QString &caption)
{
    if (page < GoodsPage || page > CountPage)
        return;
    prepare(page, caption);
    // Modeless: it returns at once and does not reset m_keepGoods or the keypad as showPage does.
    show();
}

void TillLookUp::showEntryMatches(const QString &text)
{
    List &goods = m_lists[GoodsPage];
    // The box shows the trimmed text, but the match query gets the text as passed.
    goods.keyword->setText(text.trimmed());
    // When the match query succeeds, showGoods keeps its rows instead of running the keyword query
    // over them.
    m_keepGoods = runList(GoodsPage, LookUpQueries::entryMatches(storeDialect(), text));
    // Matched goods are not a category, so moving goods needs a fresh category click.
    m_secondLevel.clear();
    showPage(GoodsPage, QStringLiteral("商品目录"));
}

void TillLookUp::showCountItems(const QString &cardNo)
{
    // The card box is preset before showPage so that runCountQuery, reached through BookChange,
    // filters to this card; the box stays disabled so the filter cannot be edited.
    m_countConditions->setEnabled(false);
    m_countCard->setText(cardNo);
    showPage(CountPage, QStringLiteral("会员卡计次余额调阅"));
    // Reached only after the modal dialog closes.
    m_countConditions->setEnabled(true);
    m_countCard->clear();
}

void TillLookUp::BookChange(int page)
{
    switch (page) {
    case GoodsPage:
        showGoods();
        break;
    case StockPage:
        showStock();
        break;
    case MemberPage:
        // Loads card type names so the CardTypeNo column shows names. No member query runs here;
        // the list keeps its previous rows until a search.
        guarded([this] {
            QHash<QString, QString> names;
            QSqlQuery types = Sql::exec(m_data.ADOConn_PS(), QStringLiteral("select FTypeNo, FTypeName from ICCardType"));
            while (types.next())
                names.insert(types.value(0).toString(), types.value(1).toString());
            m_lists[MemberPage].model->setNames(QStringLiteral("CardTypeNo"), names);
        });
        // In touch mode this focus also brings up the keypad through eventFilter.
        m_lists[MemberPage].keyword->setFocus();
        break;
    case StaffPage:
        runStaffQuery();
        break;
    case CountPage:
        showCount();
        break;
    default:
        break;
    }
}

// Lists

bool TillLookUp::runList(Page page, const ListQuery &query)
{
    List &list = m_lists[page];
    // The query is stored before it runs, so sorting and refresh reuse it even when this run
    // fails.
    list.query = query;
    const bool ok = guarded([&] {
        query.applyTo(*list.rows);
        list.rows->open();
    });
    // A failed query closes the rows so the grid shows nothing stale; callers skip status and
    // focus updates when false comes back.
    if (!ok)
        list.rows->close();
    return ok;
}

// The database orders the list; sorting it here would read all of it first.
void TillLookUp::sortList(Page page, const QString &field, bool ascending)
{
    // Until a query has run there is nothing to reorder.
    if (!m_lists[page].query.select.isEmpty())
        runList(page, m_lists[page].query.orderedBy(field, ascending));
}

void TillLookUp::showCount(Page page)
{
    // Example: on the goods page while the background footer is still counting, count stays empty
    // and the status shows only the label; when footerChanged fires, this runs again and shows the
    // footer's count.
    const List &list = m_lists[page];
    QString count;
    guarded([&] {
        const int counted = list.model->columnOf(QStringLiteral("FName"));
        // Other pages, or a goods grid without the name column, take the data set's own row count.
        if (page != GoodsPage || counted < 0)
            count = QString::number(list.rows->count());
        else if (!list.model->footersPending())
            count = list.model->footerText(0, counted);
    });
    m_status->setText(CountLabel + count);
}

void TillLookUp::focusGridIfRows(Page page)
{
    // The grid gets the focus only when it has rows, so Enter cannot pick from an empty list.
    if (m_lists[page].rows->isOpen() && !m_lists[page].rows->isEmpty())
        m_lists[page].grid->view()->setFocus();
}

void TillLookUp::printList(Page page)
{
    const List &list = m_lists[page];
    // The first title line carries today's date and the operator's name; the page's printText
    // follows it.
    const QString title = GridPrint::dateAndOperatorLine(QDate::currentDate(), m_data.session().CurOperName);
    GridPrint::previewList(*list.model, {title, list.printText}, m_preview);
}

void TillLookUp::exportList(Page page)
{
    ExportGrid(m_lists[page].grid, m_lists[page].exportName);
}

void TillLookUp::toggleTree(Page page, QPushButton *toggle)
{
    QTreeWidget *tree = m_lists[page].tree;
    // Flips the tree's visibility, then labels the button for the next click from the new state.
    tree->setVisible(tree->isHidden());
    toggle->setText(tree->isHidden() ? QStringLiteral("显示分类") : QStringLiteral("隐藏分类"));
}

void TillLookUp::fillTree(QTreeWidget *tree, const QString &rootType)
{
    // The goods page passes an empty root type and the stock page a type of its own.
    guarded([&] { BrowTree(tree, m_data.ADOConn(), QStringLiteral("ClsMsg"), rootType); });
    // No category is shown as chosen until the user clicks one.
    tree->setCurrentItem(nullptr);
    tree->clearSelection();
    tree->expandAll();
}

// Goods page

void TillLookUp::showGoods()
{
    List &list = m_lists[GoodsPage];
    fillTree(list.tree, {});
    guarded([&] {
        // Maps category codes to names so the category column shows names.
        QHash<QString, QString> names;
        QSqlQuery categories = Sql::exec(m_data.ADOConn(), QStringLiteral("select FNo, ClsName from ClsMsg"));
        while (categories.next())
            names.insert(categories.value(0).toString(), categories.value(1).toString());
        list.model->setNames(QStringLiteral("FLeiBie"), names);
    });
    // Set by showEntryMatches: its matches are already loaded, so only the status and the focus
    // are updated.
    if (m_keepGoods) {
        showCount(GoodsPage);
        focusGridIfRows(GoodsPage);
        return;
    }
    if (pickCaller() == GoodsPick) {
        // The list keeps what it showed, for the cashier to search again.
        list.keyword->setFocus();
        return;
    }
    // Any other caller gets a fresh keyword search on each visit.
    runGoodsQuery();
}

void TillLookUp::runGoodsQuery()
{
    // Keyword results are not one category, so ordering moves are blocked until a category is
    // clicked.
    m_secondLevel.clear();
    if (!runList(GoodsPage, LookUpQueries::goods(storeDialect(), m_lists[GoodsPage].keyword->text())))
        return;
    showCount(GoodsPage);
    focusGridIfRows(GoodsPage);
}

void TillLookUp::goodsCategoryClicked(QTreeWidgetItem *node)
{
    if (!node)
        return;
    const QString code = codeOfTreeNode(node);
    // Goods are ordered within a second-level category only.
    m_secondLevel = CodeKeys::length(code) == 4 ? code : QString();
    if (!runList(GoodsPage, LookUpQueries::goodsOfCategory(code)))
        return;
    showCount(GoodsPage);
}

void TillLookUp::runCategory()
{
    // Reloads the remembered second-level category, for example after moveGoods changes the order.
    if (runList(GoodsPage, LookUpQueries::goodsOfCategory(m_secondLevel)))
        showCount(GoodsPage);
}

void TillLookUp::moveGoods(bool up)
{
    if (m_secondLevel.isEmpty()) {
        Prompt::instance().inform(SecondLevelMessage);
        return;
    }
    DataSet &goods = *m_lists[GoodsPage].rows;
    if (!hasCurrentRow(&goods))
        return;
    const int row = goods.currentRow();
    const int neighbour = up ? row - 1 : row + 1;
    // At the top row there is nothing to swap with.
    if (neighbour < 0)
        return;
    // Moving down past the last fetched row first fetches more rows. Example: current row 9 with
    // 10 rows fetched gives neighbour 10, so one fetchMore runs; if rows now exist, row 10 is the
    // one swapped.
    if (neighbour >= goods.rowCount() && goods.canFetchMore())
        goods.fetchMore();
    if (neighbour >= goods.rowCount())
        return;
    // The code is read before runCategory reopens the rows; locate then makes the moved item
    // current again.
    const QString code = goods.text(QStringLiteral("FIncode"));
    const QString other = goods.text(neighbour, goods.fieldIndex(QStringLiteral("FIncode")));
    LookUpQueries::swapGoodsOrder(m_data.ADOConn(), code, other);
    runCategory();
    goods.locate(QStringLiteral("FIncode"), code);
}

// Stock page

QString TillLookUp::chosenWarehouse() const
{
    // The all-warehouses entry carries no data; an empty number means no warehouse filter.
    return m_warehouses->currentText() == AllWarehouses ? QString() : m_warehouses->currentData().toString();
}

void TillLookUp::showStock()
{
    const WarehouseRights rights = WarehouseRights::parse(m_data.session().CurDepotRights);
    m_warehouses->clear();
    guarded([&] {
        QVariantList params;
        QString sql = QStringLiteral("select FNo, FName from DepotMsg");
        // Without full rights only the warehouses in the rights list are offered; inClause appends
        // their bound values to params.
        if (!rights.full)
            sql += QStringLiteral(" where FNo in ") + rights.inClause(&params);
        QSqlQuery rows = Sql::exec(m_data.ADOConn(), sql + QStringLiteral(" order by FNo"), params);
        while (rows.next())
            m_warehouses->addItem(rows.value(1).toString(), rows.value(0));
    });
    // The all-warehouses entry is added last and selected, so the first stock query covers every
    // allowed warehouse.
    m_warehouses->addItem(AllWarehouses);
    m_warehouses->setCurrentIndex(m_warehouses->count() - 1);
    fillTree(m_lists[StockPage].tree, QStringLiteral("库存"));
    runStockQuery();
}

void TillLookUp::runStockQuery()
{
    LookUpQueries::StockFilter filter;
    filter.warehouseNo = chosenWarehouse();
    // Rights are parsed again here so that the query itself, not just the combo box, respects
    // them.
    filter.rights = WarehouseRights::parse(m_data.session().CurDepotRights);
    filter.keyword = m_lists[StockPage].keyword->text();
    if (runList(StockPage, LookUpQueries::stock(storeDialect(), filter)))
        m_lists[StockPage].grid->view()->setFocus();
}

void TillLookUp::stockCategoryClicked(QTreeWidgetItem *node)
{
    if (!node)
        return;
    LookUpQueries::StockFilter filter;
    filter.warehouseNo = chosenWarehouse();
    filter.rights = WarehouseRights::parse(m_data.session().CurDepotRights);
    // A category click filters by warehouse and category but leaves out the keyword.
    filter.category = codeOfTreeNode(node);
    runList(StockPage, LookUpQueries::stock(storeDialect(), filter));
}

// Members and staff

void TillLookUp::runMemberQuery()
{
    // The grid takes the focus only after a successful query that returned rows.
    if (runList(MemberPage, LookUpQueries::members(memberDialect(), m_lists[MemberPage].keyword->text())))
        focusGridIfRows(MemberPage);
}

void TillLookUp::runStaffQuery()
{
    if (!runList(StaffPage, LookUpQueries::staff(storeDialect(), m_lists[StaffPage].keyword->text())))
        return;
    // Only the staff page puts its count in the status through this path.
    showCount(StaffPage);
}

// Count balances

void TillLookUp::showCount()
{
    m_cardTypes->clear();
    guarded([this] {
        // Distinct names, because the filter below matches on the type name and not on its number.
        QSqlQuery types = Sql::exec(m_data.ADOConn_PS(), QStringLiteral("select distinct FTypeName from ICCardType order by FTypeName"));
        while (types.next())
            m_cardTypes->addItem(types.value(0).toString());
    });
    // The all-types entry is added last and selected, meaning no card type filter.
    m_cardTypes->addItem(AllTypes);
    m_cardTypes->setCurrentIndex(m_cardTypes->count() - 1);
    runCountQuery();
    // For a count pick the item grid takes the focus, so Enter picks an item.
    if (pickCaller() == CountPick)
        m_itemGrid->view()->setFocus();
}

void TillLookUp::runCountQuery()
{
    LookUpQueries::CountFilter filter;
    filter.cardType = m_cardTypes->currentText() == AllTypes ? QString() : m_cardTypes->currentText();
    filter.cardNo = m_countCard->text();
    filter.name = m_countName->text();
    filter.phone = m_countPhone->text();
    // The items follow the card list, so a failed card query closes them as well.
    if (!runList(CountPage, LookUpQueries::countCards(memberDialect(), filter)))
        m_items->close();
}

// Picks

void TillLookUp::pick()
{
    const QString caller = pickCaller();
    TillCheckout *checkout = TillCheckout::shown();
    switch (currentPage()) {
    case GoodsPage: {
        // When the dialog was not opened for a goods pick, OK or Enter on this page runs the
        // search again.
        if (caller != GoodsPick && caller != TouchGoodsPick) {
            runGoodsQuery();
            return;
        }
        const DataSet *goods = m_lists[GoodsPage].rows;
        // Nothing happens without a current row or a shown checkout.
        if (!hasCurrentRow(goods) || !checkout)
            return;
        const QString code = goods->text(QStringLiteral("FIncode"));
        accept();
        checkout->takePickedGoods(code);
        return;
    }
    case MemberPage: {
        const DataSet *cards = m_lists[MemberPage].rows;
        if (caller != MemberPick || !hasCurrentRow(cards) || !checkout)
            return;
        // The card number goes into the checkout's member box; this page does no further check.
        checkout->memberCardBox()->setText(cards->text(QStringLiteral("CardNo")));
        accept();
        return;
    }
    case StaffPage: {
        const DataSet *staff = m_lists[StaffPage].rows;
        if (caller != SalespersonPick || !hasCurrentRow(staff) || !checkout)
            return;
        // The dialog stays open when the bill refuses the salesperson.
        if (checkout->bill().setSalesperson(staff->text(QStringLiteral("FNo"))))
            accept();
        return;
    }
    case CountPage:
        if (caller != CountPick || !hasCurrentRow(m_items) || !checkout)
            return;
        // The current item row, not the card, becomes the count line; the dialog stays open when
        // the bill refuses it.
        if (checkout->bill().appendCountLine(currentRecord(*m_items)))
            accept();
        return;
    default:
        return;
    }
}

// Keys

bool TillLookUp::eventFilter(QObject *watched, QEvent *event)
{
    // The keypad shows on focus-in only in touch checkout mode and hides on every focus-out.
    if (watched == m_lists[MemberPage].keyword && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut)) {
        const bool touch = m_settings.text(TillSettings::CheckoutMode) == TillSettings::TouchMode;
        showKeypad(touch && event->type() == QEvent::FocusIn);
    }
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        // Any list grid or the item grid counts; the check for a null grid protects List entries
        // whose grid is not set.
        const bool grid = watched == m_itemGrid->view()
            || std::any_of(m_lists.begin(), m_lists.end(), [&](const List &list) { return list.grid && watched == list.grid->view(); });
        if (grid && (key == Qt::Key_Return || key == Qt::Key_Enter)) {
            guarded([this] { pick(); });
            // Enter is consumed so the grid does not also handle it.
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TillLookUp::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_F3) {
        const int page = currentPage();
        // Only pages up to staff are handled, because the count page sets no keyword box in its
        // List.
        if (page >= GoodsPage && page <= StaffPage) {
            m_lists[page].keyword->setFocus();
            m_lists[page].keyword->selectAll();
        }
        // F3 is consumed on every page, including the count page where it does nothing.
        return;
    }
    QDialog::keyPressEvent(event);
}
