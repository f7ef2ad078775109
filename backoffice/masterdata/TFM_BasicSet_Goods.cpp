// The goods page of the browser: catalogue, goods picker and bulk discount.

#include "BrowserGridModel.h"
#include "BulkDiscount.h"
#include "GoodsCatalog.h"
#include "MasterDataRules.h"
#include "TFM_BasicSet.h"
#include "backoffice/core/TFM_Data.h"
#include "common/db/DataSet.h"
#include "common/db/SqlDialect.h"
#include "common/settings/Settings.h"
#include "common/ui/DataGrid.h"
#include "common/ui/ErrorGuard.h"
#include "common/ui/Prompt.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QShortcut>
#include <QTableView>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// Builds the grid columns as field, caption and width. Only the cost price column (FJQJ) takes
// showCost, so cost can be hidden while the rest of the layout stays the same.
QList<GridColumn> goodsColumns(bool showCost)
{
    return {{QStringLiteral("FIncode"), QStringLiteral("编号"), 90},
            {QStringLiteral("FName"), QStringLiteral("商品名称"), 160},
            {QStringLiteral("FGuge"), QStringLiteral("规格型号"), 80},
            {QStringLiteral("FChanDi"), QStringLiteral("产地"), 80},
            {QStringLiteral("FUnit"), QStringLiteral("单位"), 50},
            {QStringLiteral("FLeiBie"), QStringLiteral("类别"), 90},
            {QStringLiteral("FLSJ"), QStringLiteral("零售价"), 70},
            {QStringLiteral("FPFJ"), QStringLiteral("批发价"), 70},
            {QStringLiteral("FJQJ"), QStringLiteral("成本价"), 70, showCost},
            {QStringLiteral("FisZK"), QStringLiteral("允许折扣"), 60},
            {QStringLiteral("FZKValue"), QStringLiteral("折扣率%"), 60},
            {QStringLiteral("FCangWei"), QStringLiteral("仓位"), 60},
            {QStringLiteral("FDemo"), QStringLiteral("备注"), 120}};
}

} // namespace

// Builds the goods page once: the list with its category tree, a tool row for catalogue actions
// and a keyword search row. The bulk discount panel is created over the page last and stays hidden
// until bulkDiscountShow() places it.
QWidget *TFM_BasicSet::buildGoodsPage()
{
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("ShangPin"));
    // The columns start with cost shown; showGoods() replaces them from the settings each time the
    // page is shown.
    List &list = buildList(GoodsPage, QStringLiteral("DBGridEh1"), QStringLiteral("Goods"),
                           {goodsColumns(true), QStringLiteral("商品信息表"), {QStringLiteral("商品目录")}});
    countRows(GoodsPage, QStringLiteral("FIncode"), QStringLiteral("FName"));
    list.dateLine = true;
    QTreeWidget *tree = buildTree(GoodsPage, QStringLiteral("TreeView1"));
    connect(tree, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem *node) { goodsCategoryClicked(node); });

    auto *tools = new QHBoxLayout;
    tools->addWidget(button(page, QStringLiteral("GoodsAdd"), QStringLiteral("新增目录"), [this] { goodsAdd(); }));
    // goodsModify() does not check EditRight itself, so each caller checks it first: this button
    // here and goodsPicked() on a double click.
    tools->addWidget(button(page, QStringLiteral("GoodsEdit"), QStringLiteral("修改目录"), [this] {
        if (allowed(GoodsCatalog::EditRight))
            goodsModify();
    }));
    tools->addWidget(button(page, QStringLiteral("GoodsDelete"), QStringLiteral("删除目录"), [this] { goodsDelete(); }));
    tools->addWidget(button(page, QStringLiteral("GoodsBulkDiscount"), QStringLiteral("批折扣修改"), [this] { bulkDiscountShow(); }));
    tools->addWidget(button(page, QStringLiteral("GoodsPrint"), QStringLiteral("打印目录"), [this] { printList(GoodsPage); }));
    tools->addWidget(button(page, QStringLiteral("GoodsExport"), QStringLiteral("导出EXCEL"), [this] { exportList(GoodsPage); }));
    tools->addWidget(treeToggle(page, GoodsPage, QStringLiteral("GoodsHideTree")));
    tools->addStretch();

    auto *search = new QHBoxLayout;
    auto *label = new QLabel(QStringLiteral("关键字(F3)："), page);
    // The keyword edit's action searches with fromCategory false, so a keyword search spans the
    // whole catalogue rather than the selected category.
    m_goodsKeyword = keywordEdit(page, QStringLiteral("Edit1"), [this] { runGoodsQuery(false); });
    label->setBuddy(m_goodsKeyword);
    m_showStopped = new QCheckBox(QStringLiteral("显示停用商品"), page);
    m_showStopped->setObjectName(QStringLiteral("CheckBox1"));
    search->addWidget(label);
    search->addWidget(m_goodsKeyword);
    search->addWidget(m_showStopped);
    search->addWidget(button(page, QStringLiteral("GoodsQuery"), QStringLiteral("查 询"), [this] { runGoodsQuery(false); }));
    search->addStretch();
    // The shortcut uses the page as its context, so F3 works only while focus is inside the goods
    // page. It moves focus to the keyword edit, as the label's "(F3)" tells the user.
    auto *f3 = new QShortcut(QKeySequence(Qt::Key_F3), page);
    f3->setContext(Qt::WidgetWithChildrenShortcut);
    connect(f3, &QShortcut::activated, m_goodsKeyword, [this] { m_goodsKeyword->setFocus(); });

    layOutPage(page, GoodsPage, {tools, search});
    // The panel is a child of the page but is kept out of its layout, so it floats over the grid
    // where bulkDiscountShow() moves it.
    buildBulkDiscountPanel(page);
    return page;
}

QWidget *TFM_BasicSet::buildBulkDiscountPanel(QWidget *parent)
{
    m_bulkPanel = new QFrame(parent);
    m_bulkPanel->setObjectName(QStringLiteral("Panel14"));
    m_bulkPanel->setFrameShape(QFrame::StyledPanel);
    m_bulkPanel->setAutoFillBackground(true);
    auto *inner = new QWidget(m_bulkPanel);
    inner->setObjectName(QStringLiteral("Panel15"));
    m_bulkAllow = new QComboBox(inner);
    m_bulkAllow->setObjectName(QStringLiteral("ComboBox1"));
    // The chosen text itself, 启用 or 禁用, is passed unchanged to BulkDiscount::apply().
    m_bulkAllow->addItems({QStringLiteral("启用"), QStringLiteral("禁用")});
    m_bulkRate = new QLineEdit(QStringLiteral("100"), inner);
    m_bulkRate->setObjectName(QStringLiteral("Edit5"));
    // The validator allows zero to three digits, so both "" and "150" get through.
    // BulkDiscount::rate() decides which values are accepted. bulkDiscountShow() clears this edit
    // before it shows the panel.
    m_bulkRate->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,3}")), m_bulkRate));

    auto *fields = new QHBoxLayout;
    fields->addWidget(new QLabel(QStringLiteral("允许折扣："), inner));
    fields->addWidget(m_bulkAllow);
    fields->addWidget(new QLabel(QStringLiteral("折扣率(%)："), inner));
    fields->addWidget(m_bulkRate);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(button(inner, QStringLiteral("BulkDiscountOK"), QStringLiteral("确定"), [this] { bulkDiscountApply(); }));
    // Cancel only hides the panel; nothing has been written at that point.
    buttons->addWidget(button(inner, QStringLiteral("BulkDiscountCancel"), QStringLiteral("取消"), [this] { m_bulkPanel->hide(); }));
    auto *innerLayout = new QVBoxLayout(inner);
    innerLayout->addLayout(fields);
    innerLayout->addLayout(buttons);
    auto *layout = new QVBoxLayout(m_bulkPanel);
    layout->addWidget(inner);
    m_bulkPanel->hide();
    return m_bulkPanel;
}

// Runs each time the goods page is shown. It refills the category tree (only the 库存 kind when the
// caller is the purchase page), takes over the root kinds and category names, decides whether the
// cost column shows, and then runs either the normal query or the purchase preset.
void TFM_BasicSet::showGoods()
{
    const bool purchase = m_pickCaller == PickCallers::Purchase;
    List &list = m_lists[GoodsPage];
    // The tree's rows name the categories and their kinds too: read once.
    std::optional<GoodsCatalog::CodeRows> categories =
        fillTree(list.tree, QStringLiteral("ClsMsg"), purchase ? QStringLiteral("库存") : QString());
    // With no node remembered, goodsAdd() falls back to the first root until a category is clicked
    // again.
    m_lastNodeCode.clear();
    // Without a result, the previous root kinds and category names are kept.
    if (categories) {
        m_rootTypes = std::move(categories->rootTypes);
        list.model->setNames(QStringLiteral("FLeiBie"), std::move(categories->names));
    }
    // The cost column is hidden only when the setting equals "否". Any other value, including an
    // empty one, shows it.
    list.model->setColumns(goodsColumns(m_settings.value(QStringLiteral("CG_SPXSJinJia")) != QStringLiteral("否")));
    if (!purchase) {
        runGoodsQuery(false);
        return;
    }
    // The purchase page hands over what its goods edit held; the list is the stock goods matching it.
    GoodsFilter filter{m_presetKeyword.trimmed(), m_showStopped->isChecked(), true, {}};
    runGoodsList(filter);
    // Focus goes to where the user's next step is: typing a keyword when none came over, otherwise
    // choosing from the grid.
    if (filter.keyword.isEmpty())
        m_goodsKeyword->setFocus();
    else
        list.grid->view()->setFocus();
    // This is read before the state changes below. The flag is therefore true only when this call
    // is the one that maximizes the window.
    m_maximizedForPurchase = !isMaximized();
    setWindowState(windowState() | Qt::WindowMaximized);
}

// Builds the filter from the search row. The category is added only when fromCategory is true, so
// plain keyword searches ignore the tree's selection.
void TFM_BasicSet::runGoodsQuery(bool fromCategory)
{
    GoodsFilter filter;
    filter.keyword = m_goodsKeyword->text().trimmed();
    filter.showStopped = m_showStopped->isChecked();
    // While the purchase page is the caller, every query is limited to stock goods, not just the
    // first one.
    filter.stockOnly = m_pickCaller == PickCallers::Purchase;
    if (fromCategory)
        filter.category = selectedCode(m_lists[GoodsPage].tree);
    runGoodsList(filter);
    // The keyword is cleared after it has been used, so a later category click searches that
    // category without the old keyword.
    if (!filter.keyword.isEmpty())
        m_goodsKeyword->clear();
    m_lists[GoodsPage].grid->view()->setFocus();
}

void TFM_BasicSet::runGoodsList(const GoodsFilter &filter)
{
    runList(GoodsPage, goodsQuery(dialect(), filter));
}

void TFM_BasicSet::goodsCategoryClicked(QTreeWidgetItem *node)
{
    if (!node)
        return;
    // The clicked node is made current before querying, because the query reads the category
    // through selectedCode() on the tree.
    m_lists[GoodsPage].tree->setCurrentItem(node);
    // The node is remembered for goodsAdd(), so new goods go into the category last clicked.
    m_lastNodeCode = GoodsCatalog::nodeCode(node->text(0), node->data(0, Qt::UserRole));
    runGoodsQuery(true);
}

QString TFM_BasicSet::rootTypeOf(const QString &categoryCode) const
{
    // The kind lookup uses only the first two characters, which is the root's code. For example,
    // "0103" is looked up as "01".
    return m_rootTypes.value(categoryCode.left(2));
}

// A new goods item goes into the category last clicked (else the first root) and is edited on
// the editor page of that category's kind.
void TFM_BasicSet::goodsAdd()
{
    if (!allowed(GoodsCatalog::EditRight))
        return;
    // The category comes from the last clicked node; otherwise the first top-level node is used,
    // if the tree has any.
    QString category = m_lastNodeCode;
    QTreeWidget *tree = m_lists[GoodsPage].tree;
    if (category.isEmpty() && tree->topLevelItemCount() > 0)
        category = GoodsCatalog::nodeCode(tree->topLevelItem(0)->text(0), tree->topLevelItem(0)->data(0, Qt::UserRole));
    // A category whose kind has no editor page adds nothing, and no row is appended.
    const std::optional<int> page = GoodsCatalog::editorPageOf(rootTypeOf(category));
    if (!page)
        return;
    DataSet &goods = *m_lists[GoodsPage].rows;
    bool appended = false;
    guarded([&] {
        // FLeiBie is set only on a row that was actually appended, and the editor opens only in
        // that case.
        appended = goods.append();
        if (appended)
            goods.setValue(QStringLiteral("FLeiBie"), category);
    });
    if (appended)
        runEditor(goods, *page, GoodsCatalog::EditCaption);
}

// The editor page follows the goods item's own category, whichever node the tree shows.
void TFM_BasicSet::goodsModify()
{
    DataSet &goods = *m_lists[GoodsPage].rows;
    // An empty list has no current row, so there is nothing to modify.
    if (goods.isEmpty())
        return;
    const std::optional<int> page = GoodsCatalog::editorPageOf(rootTypeOf(goods.text(QStringLiteral("FLeiBie"))));
    if (!page)
        return;
    // guarded()'s result decides whether the editor opens, so a row that fails to enter edit mode
    // is never shown.
    if (guarded([&] { goods.edit(); }))
        runEditor(goods, *page, GoodsCatalog::EditCaption);
}

void TFM_BasicSet::goodsDelete()
{
    if (!allowed(GoodsCatalog::EditRight))
        return;
    DataSet &goods = *m_lists[GoodsPage].rows;
    if (goods.isEmpty())
        return;
    QString refusal;
    // The refusal check asks the database through m_data's connection about this FIncode. An error
    // during the check stops the delete as well.
    if (!guarded([&] { refusal = MasterDataRules::goodsDeleteRefusal(m_data.ADOConn(), goods.text(QStringLiteral("FIncode"))); }))
        return;
    if (!refusal.isEmpty()) {
        Prompt::instance().inform(refusal);
        return;
    }
    if (!Prompt::instance().confirm(QStringLiteral("确认删除此商品吗？")))
        return;
    // deleteWithStock() works on the current goods row. The count below is refreshed whether or
    // not the delete succeeded.
    if (!GoodsCatalog::deleteWithStock(goods))
        Prompt::instance().inform(QStringLiteral("删除失败！"));
    showCount(GoodsPage);
}

// DBGridEh1DblClick: hands the goods row to the caller that asked for it; without one the
// double click edits the goods item.
void TFM_BasicSet::goodsPicked()
{
    // The target is looked up by the current caller and the goods kind. Without a target, the
    // double click falls back to editing.
    PickTarget *target = m_targets.find(m_pickCaller, PickKind::Goods);
    if (!target) {
        if (allowed(GoodsCatalog::EditRight))
            goodsModify();
        return;
    }
    DataSet &goods = *m_lists[GoodsPage].rows;
    if (goods.isEmpty()) {
        // An empty list still answers the caller, with null, so it learns that nothing was chosen.
        closeAfterPick(target->pickGoods(nullptr));
        return;
    }
    // picked lives only for this call, so the pointer given to pickGoods() is valid only while
    // that call runs.
    const PickedGoods picked = PickedGoods::fromRow(goods);
    closeAfterPick(target->pickGoods(&picked));
}

void TFM_BasicSet::pickGoodsDirectly(const QString &context, const QString &goodsCode)
{
    // The caller is swapped only for this call, so goodsPicked() finds the target of `context`;
    // the old caller is restored afterwards. The pick happens only when loading the code's rows
    // succeeds.
    const QString caller = m_pickCaller;
    m_pickCaller = context;
    if (runList(GoodsPage, goodsByCode(goodsCode)))
        goodsPicked();
    m_pickCaller = caller;
}

void TFM_BasicSet::bulkDiscountShow()
{
    if (!allowed(GoodsCatalog::EditRight))
        return;
    m_bulkRate->clear();
    QWidget *page = m_bulkPanel->parentWidget();
    m_bulkPanel->adjustSize();
    // Centres the panel on its page. For example, an 800×600 page and a 300×120 panel give (250,
    // 240).
    m_bulkPanel->move((page->width() - m_bulkPanel->width()) / 2, (page->height() - m_bulkPanel->height()) / 2);
    m_bulkPanel->show();
    // raise() keeps the panel above the grid, which is a sibling widget.
    m_bulkPanel->raise();
    m_bulkRate->setFocus();
}

void TFM_BasicSet::bulkDiscountApply()
{
    if (!allowed(GoodsCatalog::EditRight))
        return;
    const std::optional<int> rate = BulkDiscount::rate(m_bulkRate->text());
    if (!rate) {
        Prompt::instance().inform(BulkDiscount::RateRefused);
        return;
    }
    BulkDiscount::Result result;
    {
        BusyScope busy;
        m_editorPage = -1;
        result = BulkDiscount::apply(*m_lists[GoodsPage].rows, m_bulkAllow->currentText(), *rate);
    }
    m_bulkPanel->hide();
    // A result other than Done or Failed shows no message.
    if (result == BulkDiscount::Result::Done)
        Prompt::instance().inform(BulkDiscount::Done);
    else if (result == BulkDiscount::Result::Failed)
        Prompt::instance().inform(BulkDiscount::Failed);
}
