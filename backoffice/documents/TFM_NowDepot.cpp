/*
 * Lists current stock through a read-only DataSet, filtered by warehouse, custom-code prefix,
 * specification, keyword and category tree. It works either as a plain query (showQuery) or as a
 * picker for a caller registered with addTarget (pickFor, or pickDirectly without showing), where
 * m_caller selects the target that a double click or Enter hands the row to. m_caller lasts only
 * for one pick: it is cleared after exec, at the end of pickDirectly and on a non-spontaneous
 * hide. Sorting reruns the last query, m_query, ordered by the clicked column. The detail and
 * combination buttons pass a preset to the main window and then run its action through
 * m_runAction.
 */
#include "TFM_NowDepot.h"

#include "SalePrice.h"
#include "backoffice/core/TFM_Data.h"
#include "backoffice/masterdata/BrowTree.h"
#include "backoffice/masterdata/BrowserGridModel.h"
#include "common/db/DataSet.h"
#include "common/db/ModuleRights.h"
#include "common/db/SqlDates.h"
#include "common/db/SqlDialect.h"
#include "common/settings/Settings.h"
#include "common/ui/DataGrid.h"
#include "common/ui/ErrorGuard.h"
#include "common/ui/GridExportDialog.h"
#include "common/ui/HighlightCurrentRow.h"
#include "common/ui/KeyedComboBox.h"
#include "common/ui/Prompt.h"

#include <QBrush>
#include <QFont>
#include <QHBoxLayout>
#include <QHideEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <QTableView>
#include <QTextDocument>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// Root type for the category tree of the stock lists; pickers that list without stock pass an
// empty root instead.
const QString StockRoots = QStringLiteral("库存");
const QString ExportName = QStringLiteral("当前库存表");
// Shared by the column list, the footer sum and the red bold highlight, so all three refer to the
// same field.
const QString Quantity = QStringLiteral("FSL");

QList<GridColumn> stockColumns(bool showCost)
{
    // showCost goes only to the cost-price column.
    return {{QStringLiteral("FIncode"), QStringLiteral("编号"), 90},
            {QStringLiteral("FName"), QStringLiteral("商品名称"), 160},
            {QStringLiteral("FGuge"), QStringLiteral("规格型号"), 80},
            {QStringLiteral("FChanDi"), QStringLiteral("产地"), 80},
            {QStringLiteral("FUnit"), QStringLiteral("单位"), 50},
            {Quantity, QStringLiteral("库存"), 70},
            {QStringLiteral("FLSJ"), QStringLiteral("零售价"), 70},
            {QStringLiteral("FJQJ"), QStringLiteral("成本价"), 70, showCost},
            {QStringLiteral("FCangWei"), QStringLiteral("仓位"), 60},
            {QStringLiteral("DepotName"), QStringLiteral("仓库"), 90},
            {QStringLiteral("FDemo"), QStringLiteral("备注"), 120}};
}

// The quantity stands out in red bold, as its footer does.
class StockGridModel : public BrowserGridModel
{
public:
    using BrowserGridModel::BrowserGridModel;

    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override
    {
        // The field is compared case-insensitively, so the highlight follows the column whatever
        // case its field name is given in.
        if ((role == Qt::ForegroundRole || role == Qt::FontRole) && index.isValid()
            && fieldOf(index.column()).compare(Quantity, Qt::CaseInsensitive) == 0) {
            if (role == Qt::ForegroundRole)
                return QBrush(Qt::red);
            QFont bold;
            bold.setBold(true);
            return bold;
        }
        return BrowserGridModel::data(index, role);
    }
};

// Sales and other-issue pickers.
bool listsWithoutStock(const QString &caller)
{
    return caller == NowDepotCallers::Sales || caller == NowDepotCallers::OtherIssue;
}

// Transfer, stocktake and price-adjustment pickers; any other caller, the empty one included,
// means a plain query.
bool picksStockRows(const QString &caller)
{
    return caller == NowDepotCallers::Transfer || caller == NowDepotCallers::Stocktake
           || caller == NowDepotCallers::PriceAdjustment;
}

bool isPicker(const QString &caller)
{
    return listsWithoutStock(caller) || picksStockRows(caller);
}

} // namespace

TFM_NowDepot::TFM_NowDepot(TFM_Data &data, const Settings &settings, ActionRunner runAction, QWidget *parent)
    : QDialog(parent)
    , m_data(data)
    , m_settings(settings)
    , m_runAction(std::move(runAction))
    , m_rows(new DataSet(data.ADOConn(), this))
    , m_model(new StockGridModel(m_rows, this))
    , m_grid(new DataGrid(QStringLiteral("DBGridEh1"), m_model))
    , m_tree(new QTreeWidget)
    , m_warehouses(new KeyedComboBox)
    , m_customCode(new QLineEdit)
    , m_spec(new QLineEdit)
    , m_keyword(new QLineEdit)
{
    setObjectName(QStringLiteral("FM_NowDepot"));
    setWindowTitle(QStringLiteral("当前库存查询"));
    resize(960, 600);

    m_rows->setReadOnly(true);
    m_model->setColumns(stockColumns(true));
    m_model->setFooterRows({{{QStringLiteral("FIncode"), GridFooter::Kind::Text, QStringLiteral("种类合计")},
                             {QStringLiteral("FName"), GridFooter::Kind::Count, {}},
                             {QStringLiteral("FGuge"), GridFooter::Kind::Text, QStringLiteral("库存合计：")},
                             {Quantity, GridFooter::Kind::Sum, {}}}});
    // A warehouse's stock is a long list: its first screen shows at once, the totals follow.
    m_model->setFootersInBackground(true);
    // Reruns the last list the window ran, with only its ordering changed.
    m_model->setSorter([this](const QString &field, bool ascending) { runList(m_query.orderedBy(field, ascending)); });
    m_grid->footerView()->setStyleSheet(QStringLiteral("QTableView { color: red; font-weight: bold; }"));
    HighlightCurrentRow::apply(m_grid->view());
    // Lets Enter in the grid pick the current row, as a double click does.
    m_grid->view()->installEventFilter(this);
    connect(m_grid->view(), &QTableView::doubleClicked, this, [this] { DBGridEh1DblClick(); });

    m_tree->setObjectName(QStringLiteral("TreeView1"));
    m_tree->setHeaderHidden(true);
    m_tree->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_tree->setMaximumWidth(220);
    connect(m_tree, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem *node) { categoryClicked(node); });

    auto *body = new QHBoxLayout;
    body->addWidget(m_tree);
    body->addWidget(m_grid, 1);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(buildFilterBar());
    layout->addLayout(buildButtonBar());
    layout->addLayout(body, 1);
}

TFM_NowDepot::~TFM_NowDepot() = default;

QLayout *TFM_NowDepot::buildFilterBar()
{
    m_warehouses->setObjectName(QStringLiteral("ComboBox1"));
    m_warehouses->setEditable(false);
    m_warehouses->setMinimumContentsLength(8);
    m_customCode->setObjectName(QStringLiteral("Edit6"));
    m_spec->setObjectName(QStringLiteral("Edit7"));
    m_keyword->setObjectName(QStringLiteral("Edit1"));
    // Return moves from custom code to specification to keyword, and in the keyword runs the
    // query.
    connect(m_customCode, &QLineEdit::returnPressed, m_spec, [this] { m_spec->setFocus(); });
    connect(m_spec, &QLineEdit::returnPressed, m_keyword, [this] { m_keyword->setFocus(); });
    connect(m_keyword, &QLineEdit::returnPressed, this, [this] { runQuery(); });
    auto *f3 = new QShortcut(QKeySequence(Qt::Key_F3), this);
    connect(f3, &QShortcut::activated, m_keyword, [this] { m_keyword->setFocus(); });

    auto *bar = new QHBoxLayout;
    const auto labelled = [this, bar](const QString &text, QWidget *field) {
        auto *label = new QLabel(text, this);
        label->setBuddy(field);
        bar->addWidget(label);
        bar->addWidget(field);
    };
    labelled(QStringLiteral("仓库"), m_warehouses);
    labelled(QStringLiteral("编号"), m_customCode);
    labelled(QStringLiteral("规格型号"), m_spec);
    labelled(QStringLiteral("关键字(F3)"), m_keyword);
    bar->addWidget(button(QStringLiteral("QueryButton"), QStringLiteral("查 询"), [this] { runQuery(); }));
    bar->addStretch();
    return bar;
}

QLayout *TFM_NowDepot::buildButtonBar()
{
    auto *bar = new QHBoxLayout;
    bar->addWidget(button(QStringLiteral("PurchaseDetailButton"), QStringLiteral("入库明细"),
                          [this] { movementDetail(PurchaseDetailRight, QStringLiteral("A_CGGoDepotMX")); }));
    bar->addWidget(button(QStringLiteral("SalesDetailButton"), QStringLiteral("出库明细"),
                          [this] { movementDetail(SalesDetailRight, QStringLiteral("A_XS_OutDepotMX")); }));
    bar->addWidget(button(QStringLiteral("GroupButton"), QStringLiteral("查看组合"), [this] { showGroup(); }));
    bar->addWidget(button(QStringLiteral("PrintButton"), QStringLiteral("打  印"), [this] { printList(); }));
    bar->addWidget(button(QStringLiteral("ExportButton"), QStringLiteral("导出EXCEL"),
                          [this] { ExportGrid(m_grid, ExportName); }));
    m_treeToggle = button(QStringLiteral("TreeToggle"), QStringLiteral("隐藏分类"), [this] { toggleTree(); });
    bar->addWidget(m_treeToggle);
    bar->addWidget(button(QStringLiteral("CloseButton"), QStringLiteral("关  闭"), [this] { reject(); }));
    bar->addStretch();
    return bar;
}

QPushButton *TFM_NowDepot::button(const QString &name, const QString &text, std::function<void()> action)
{
    auto *b = new QPushButton(text, this);
    b->setObjectName(name);
    // Keeps Enter in the filter edits from clicking a button of the dialog.
    b->setAutoDefault(false);
    connect(b, &QPushButton::clicked, this, [action = std::move(action)] { action(); });
    return b;
}

void TFM_NowDepot::addTarget(const QString &caller, StockPickTarget *target)
{
    m_targets.insert(caller, target);
}

void TFM_NowDepot::removeTarget(StockPickTarget *target)
{
    // Removes every caller entry pointing at the target, as a page does when its window is
    // destroyed.
    m_targets.removeIf([target](const auto &entry) { return entry.value() == target; });
}

void TFM_NowDepot::showQuery(const QString &caption)
{
    // The hide comes before m_caller is set, because a non-spontaneous hide clears m_caller.
    if (isVisible())
        hide();
    setWindowTitle(caption);
    m_caller.clear();
    prepare({});
    exec();
}

void TFM_NowDepot::pickFor(const QString &caller, const QString &warehouseNo, const QString &keyword)
{
    if (isVisible())
        hide();
    m_caller = caller;
    // A picker's list is loaded before showing from its warehouse and keyword alone; prepare runs
    // no query for pickers.
    if (isPicker(caller))
        loadForCaller(warehouseNo, keyword);
    prepare(keyword.trimmed());
    // Set after prepare, which refills the warehouse box and disables it for pickers.
    if (isPicker(caller))
        m_warehouses->setCurrentKey(warehouseNo);
    exec();
    m_caller.clear();
}

TFM_NowDepot::DirectPick TFM_NowDepot::pickDirectly(const QString &caller, const QString &warehouseNo,
                                                    const QString &keyword)
{
    m_caller = caller;
    DirectPick result = DirectPick::Failed;
    if (loadForCaller(warehouseNo, keyword)) {
        // Failed covers a load that throws and a single row the target does not take. Several rows
        // are reported when the set has more than one row or can still fetch more, since a partly
        // fetched set may hold more than it has counted.
        if (m_rows->isEmpty())
            result = DirectPick::NoRows;
        else if (m_rows->rowCount() > 1 || m_rows->canFetchMore())
            result = DirectPick::SeveralRows;
        else if (DBGridEh1DblClick())
            result = DirectPick::Picked;
    }
    m_caller.clear();
    return result;
}

// What the window does as it shows, by the caller: a picker keeps its page's list and is
// filtered no further by the box, a plain query lists every warehouse at once.
void TFM_NowDepot::prepare(const QString &pageKeyword)
{
    fillWarehouses();
    if (isPicker(m_caller)) {
        fillTree(listsWithoutStock(m_caller) ? QString() : StockRoots);
        m_customCode->clear();
        m_spec->clear();
        m_keyword->clear();
        m_warehouses->setEnabled(false);
        // True only when the pick itself maximized the window, so that hideEvent undoes only that.
        m_maximizedForPick = !isMaximized();
        setWindowState(windowState() | Qt::WindowMaximized);
        // Sales and other-issue pickers with no keyword start in the custom-code edit; every other
        // picker starts in the grid.
        if (listsWithoutStock(m_caller) && pageKeyword.isEmpty())
            m_customCode->setFocus();
        else
            m_grid->view()->setFocus();
    } else {
        fillTree(StockRoots);
        m_warehouses->setEnabled(true);
        // The last item is the "全部仓库" entry that fillWarehouses appends with an empty key, so a
        // plain query starts with every warehouse.
        m_warehouses->setCurrentIndex(m_warehouses->count() - 1);
        runQuery();
    }
    // Set on every showing, after the query: the cost column shows unless CG_KCXSJinJia is exactly
    // "否".
    m_model->setColumns(stockColumns(m_settings.text(QStringLiteral("CG_KCXSJinJia")) != QStringLiteral("否")));
}

void TFM_NowDepot::fillWarehouses()
{
    // The operator's warehouses; when they cannot be read the box offers "全部仓库" alone.
    const std::optional<TFM_Data::KeyedItems> items =
        m_data.FillComboFromTable(QStringLiteral("DepotMsg"), {}, QStringLiteral("FNo"), QStringLiteral("FName"));
    QStringList names = items ? items->items : QStringList();
    QStringList keys = items ? items->keys : QStringList();
    names << AllWarehouses;
    // An empty key stands for all warehouses in the filter.
    keys << QString();
    m_warehouses->setKeyedItems(names, keys);
}

void TFM_NowDepot::fillTree(const QString &rootType)
{
    m_tree->clear();
    // A failure is reported by guarded, and the tree is left empty.
    guarded([&] { BrowTree(m_tree, m_data.ADOConn(), QStringLiteral("ClsMsg"), rootType); });
    m_tree->expandAll();
}

NowDepotFilter TFM_NowDepot::filter(const QString &warehouseNo, const QString &keyword) const
{
    NowDepotFilter f;
    f.salesList = m_caller == NowDepotCallers::Sales;
    // Zero-stock rows are hidden only for that exact setting text.
    f.hideZero = m_settings.text(QStringLiteral("CG_KuCunXianShi")) == QStringLiteral("不显示为0库存");
    f.rights = WarehouseRights::parse(m_data.session().CurDepotRights);
    f.warehouseNo = warehouseNo;
    f.keyword = keyword;
    return f;
}

bool TFM_NowDepot::runList(const ListQuery &query)
{
    // Stored before opening, so a later sort reuses this query even when opening it failed; the
    // result is guarded's success flag.
    m_query = query;
    return guarded([&] {
        query.applyTo(*m_rows);
        m_rows->open();
    });
}

// "查 询", Enter in the keyword and a category click: the list from the filter controls.
void TFM_NowDepot::runQuery(const QString &category)
{
    // Unlike loadForCaller, this also applies the custom-code prefix, the specification and the
    // clicked category.
    NowDepotFilter f = filter(m_warehouses->currentKey(), m_keyword->text());
    f.customCodePrefix = m_customCode->text();
    f.spec = m_spec->text();
    f.category = category;
    runList(nowDepotQuery(SqlDialect::of(m_data.ADOConn()), f));
    m_grid->view()->setFocus();
}

bool TFM_NowDepot::loadForCaller(const QString &warehouseNo, const QString &keyword)
{
    return runList(nowDepotQuery(SqlDialect::of(m_data.ADOConn()), filter(warehouseNo, keyword)));
}

void TFM_NowDepot::categoryClicked(QTreeWidgetItem *node)
{
    const QString code = codeOfTreeNode(node);
    // A node without a code runs no query.
    if (!code.isEmpty())
        runQuery(code);
}

bool TFM_NowDepot::DBGridEh1DblClick()
{
    StockPickTarget *target = m_targets.value(m_caller);
    // Nothing is picked for a plain query, an unregistered caller or an empty list; the window
    // then stays open.
    if (!isPicker(m_caller) || !target || m_rows->isEmpty())
        return false;
    PickedStock stock = PickedStock::fromRow(*m_rows);
    if (m_caller == NowDepotCallers::Sales) {
        // A sales pick is priced by the XS_ShouJiaType rule from the row's retail and wholesale
        // prices and the target document's type and client; if pricing throws, nothing is picked.
        const SalePrice::SalesLine line{stock.code, stock.retail, stock.wholesale, target->documentType(),
                                        target->documentClient()};
        const QString setting = m_settings.text(QStringLiteral("XS_ShouJiaType"));
        if (!guarded([&] { stock.salePrice = SalePrice::salesLinePrice(m_data.ADOConn(), setting, line); }))
            return false;
    }
    target->pickStock(stock);
    // Ends exec when the window is showing; pickDirectly calls this without showing the window.
    accept();
    return true;
}

bool TFM_NowDepot::provided(const QString &action, const QString &window) const
{
    // Without a checker every action counts as provided.
    if (!m_hasAction || m_hasAction(action))
        return true;
    Prompt::instance().inform(Prompt::notProvidedMessage(window));
    return false;
}

void TFM_NowDepot::movementDetail(const QString &list, const QString &action)
{
    // Module rights are checked first, then whether the action is provided, then whether there is
    // a current row.
    if (!ModuleRights::allows(m_data.session().CurModRights, list)) {
        Prompt::instance().inform(ModuleRights::RefusedMessage);
        return;
    }
    if (!provided(action, list) || m_rows->isEmpty())
        return;
    QDate today;
    if (!guarded([&] { today = SqlDates::toDate(m_data.ServerDate()); }))
        return;
    if (m_detailPreset)
        m_detailPreset({action, today.addDays(-365), today, m_rows->text(QStringLiteral("FIncode")), {}});
    m_runAction(action);
}

void TFM_NowDepot::showGroup()
{
    if (m_rows->isEmpty()) {
        Prompt::instance().inform(QStringLiteral("组合主数据为空！"));
        return;
    }
    if (!provided(QStringLiteral("BS_BrowGroup"), GroupWindow))
        return;
    const DataSet &row = *m_rows;
    // The caption names the current row by custom code, goods code, name and specification.
    const QString caption = QStringLiteral("自编代码:") + row.text(QStringLiteral("FzbCode")) + QStringLiteral(" 编号:")
                            + row.text(QStringLiteral("FIncode")) + QStringLiteral(" 名称：") + row.text(QStringLiteral("FName"))
                            + QStringLiteral(" 规格型号:") + row.text(QStringLiteral("FGuGe"));
    if (m_groupPreset)
        m_groupPreset({row.text(QStringLiteral("FIncode")), caption});
    m_runAction(QStringLiteral("BS_BrowGroup"));
}

void TFM_NowDepot::printList()
{
    const QStringList lines{ExportName, QStringLiteral("打印日期：") + SqlDates::dateTimeText(QDateTime::currentDateTime())
                                            + QStringLiteral("  制单：") + m_data.session().CurOperName};
    GridPrint::previewList(*m_model, lines, m_preview);
}

void TFM_NowDepot::toggleTree()
{
    // The tree's new visibility decides the button text, so the button always offers the opposite
    // state.
    m_tree->setVisible(m_tree->isHidden());
    m_treeToggle->setText(m_tree->isHidden() ? QStringLiteral("显示分类") : QStringLiteral("隐藏分类"));
}

// FormClose: the caller lives only while its page shows the window.
void TFM_NowDepot::hideEvent(QHideEvent *event)
{
    QDialog::hideEvent(event);
    // Hides the system makes, such as minimizing, keep the pick going; only a programmatic hide or
    // close ends it.
    if (event->spontaneous())
        return;
    m_caller.clear();
    if (m_maximizedForPick)
        setWindowState(windowState() & ~Qt::WindowMaximized);
    m_maximizedForPick = false;
}

bool TFM_NowDepot::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_grid->view() && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        // Enter is consumed even when the pick fails, so it never reaches the dialog's default
        // handling.
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            DBGridEh1DblClick();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}
