/*
 * Runs the code-list dialog: a stacked book of pages for categories, brands, warehouses, income or
 * expense types, workstations and departments, plus the one modal editor they share. Tree pages go
 * through BSetRules node calls. List pages each own a DataSet that is appended to or put in edit
 * state, handed to the editor, then posted when the editor's confirmed signal arrives or cancelled
 * on its cancelled signal. The same dialog also serves as a picker: setting m_pickCaller before a
 * page opens changes which tree is shown and what a double click does, and done() clears that
 * state on every close. m_picked carries the choice back to pickCategory and pickType.
 */
#include "TFM_BSet.h"

#include "BSetRules.h"
#include "BrowTree.h"
#include "MasterDataRules.h"
#include "TFM_BSet_Edit.h"
#include "backoffice/core/TFM_Data.h"
#include "common/db/DataSet.h"
#include "common/db/DbError.h"
#include "common/db/GridModel.h"
#include "common/ui/DataGrid.h"
#include "common/ui/ErrorGuard.h"
#include "common/ui/Prompt.h"

#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTableView>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// Add, modify and delete stand at ButtonTop + i * ButtonStep: 16, 56 and 96. Close stands at
// CloseTop.
constexpr int ButtonLeft = 262;
constexpr int ButtonTop = 16;
constexpr int ButtonStep = 40;
constexpr int CloseTop = 270;
// The type tab's text doubles as the dialog's income-or-expense state; isIncome reads it back.
const QString IncomeTab = QStringLiteral("收入类型");
const QString ExpenseTab = QStringLiteral("支出类型");

// One list page: its page index, the table its dataset writes to, and its grid columns. Tree pages
// have no entry.
struct CodeList
{
    int page;
    const char *table;
    QList<GridColumn> columns;
};

const QList<CodeList> &codeLists()
{
    // Built once on first use and shared by the constructor and gridPage.
    static const QList<CodeList> lists = {
        {TFM_BSet::PinPai, "PinPaiMsg", {{"FName", QStringLiteral("品牌名称"), 200}}},
        {TFM_BSet::Depot, "DepotMsg", {{"FNo", QStringLiteral("编号"), 80}, {"FName", QStringLiteral("仓库名称"), 150}}},
        {TFM_BSet::FeiYongMsg, "FeiYongMsg", {{"Type_Name", QStringLiteral("名称"), 200}}},
        {TFM_BSet::PosMsg, "PosMsg", {{"FName", QStringLiteral("工作端名称"), 100}, {"DepotName", QStringLiteral("仓库名称"), 120}}},
    };
    return lists;
}

QString nodeCode(QTreeWidget *tree)
{
    return codeOfTreeNode(tree->currentItem());
}

void inform(const QString &text)
{
    Prompt::instance().inform(text);
}

} // namespace

TFM_BSet::TFM_BSet(TFM_Data &data, QWidget *parent)
    : QDialog(parent)
    , m_data(data)
    , m_book(new QStackedWidget(this))
    , m_editor(new TFM_BSet_Edit(data, this))
{
    setObjectName(QStringLiteral("FM_BSet"));
    resize(Width, Height);
    m_book->setObjectName(QStringLiteral("Book"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_book);
    const MasterDataRules::Context context{&m_data, nullptr, {}};
    // The datasets must exist before buildPages, since gridPage builds each grid model over
    // m_lists.value(page).
    for (const CodeList &list : codeLists()) {
        auto *rows = new DataSet(m_data.ADOConn(), this);
        rows->setUpdateTable(QLatin1String(list.table));
        MasterDataRules::attachCodeList(*rows, context);
        m_lists.insert(list.page, rows);
    }
    buildPages();
    // The default way to show the editor is modal; openEditor always goes through runEditor.
    runEditor = [](TFM_BSet_Edit &editor) { editor.exec(); };
    // A confirm runs under guarded, so a database error while saving cannot escape the signal; a
    // cancel only cancels the dataset.
    connect(m_editor, &TFM_BSet_Edit::confirmed, this, [this](int page) { guarded([this, page] { editorConfirmed(page); }); });
    connect(m_editor, &TFM_BSet_Edit::cancelled, this, [this](int page) { editorCancelled(page); });
}

TFM_BSet::~TFM_BSet() = default;

void TFM_BSet::buildPages()
{
    using S = TFM_BSet;
    // The order of addWidget sets each page's index, and BookChange and the page constants rely on
    // it: categories 0, brands 1, warehouses 2, types 3, blank 4, workstations 5, departments 6.
    m_book->addWidget(treePage("TreeView1", {"Button1", "Button2", "Button3", "Button4"}, &S::addCategory,
                               &S::modifyCategory, &S::deleteCategory));
    // Each tree page holds exactly one tree, so findChild returns it.
    m_categories = m_book->widget(LeiBie)->findChild<QTreeWidget *>();
    connect(m_categories, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem *node) { categoryDoubleClicked(node); });

    m_book->addWidget(gridPage(PinPai, "DBGridEh1", {"Button5", "Button6", "Button7", "Button8"}, &S::addBrand,
                               &S::modifyBrand, &S::deleteBrand));
    m_book->addWidget(gridPage(Depot, "DBGridEh2", {"Button9", "Button10", "Button11", "Button12"}, &S::addDepot,
                               &S::modifyDepot, &S::deleteDepot));
    // Double-clicking a warehouse opens it for modifying.
    connect(m_grids[Depot]->view(), &QTableView::doubleClicked, this, [this] { guarded([this] { modifyDepot(); }); });

    // The types grid sits in a tab widget whose first tab text records income or expense.
    m_typeTabs = new QTabWidget(m_book);
    m_typeTabs->setObjectName(QStringLiteral("PageControl1"));
    QWidget *types = gridPage(FeiYongMsg, "DBGridEh3", {"Button13", "Button14", "Button15", "Button16"}, &S::addType,
                              &S::modifyType, &S::deleteType);
    types->setObjectName(QStringLiteral("TabSheet4"));
    m_typeTabs->addTab(types, IncomeTab);
    m_book->addWidget(m_typeTabs);
    // In picker mode a double click picks the type; otherwise it modifies it.
    connect(m_grids[FeiYongMsg]->view(), &QTableView::doubleClicked, this, [this] { guarded([this] { typeDoubleClicked(); }); });

    // A blank page fills index 4 so the workstation and department pages keep indexes 5 and 6.
    auto *unused = new QWidget(m_book);
    unused->setObjectName(QStringLiteral("zbCode"));
    m_book->addWidget(unused);

    m_book->addWidget(gridPage(PosMsg, "DBGridEh5", {"Button25", "Button26", "Button27", "Button28"}, &S::addWorkstation,
                               &S::modifyWorkstation, &S::deleteWorkstation));
    connect(m_grids[PosMsg]->view(), &QTableView::doubleClicked, this, [this] { guarded([this] { modifyWorkstation(); }); });

    m_book->addWidget(treePage("TreeView4", {"Button37", "Button38", "Button39", "Button40"}, &S::addDepartment,
                               &S::modifyDepartment, &S::deleteDepartment));
    m_departments = m_book->widget(BMMsg)->findChild<QTreeWidget *>();
}

QWidget *TFM_BSet::treePage(const char *tree, const QList<const char *> &buttons, void (TFM_BSet::*add)(),
                            void (TFM_BSet::*modify)(), void (TFM_BSet::*remove)())
{
    auto *page = new QWidget(m_book);
    auto *view = new QTreeWidget(page);
    view->setObjectName(QLatin1String(tree));
    view->setHeaderHidden(true);
    view->setGeometry(8, 8, 244, Height - 24);
    // The fourth button gets no action and so closes the dialog.
    placeButtons(page, buttons, {add, modify, remove, nullptr});
    return page;
}

QWidget *TFM_BSet::gridPage(int pageIndex, const char *grid, const QList<const char *> &buttons,
                            void (TFM_BSet::*add)(), void (TFM_BSet::*modify)(), void (TFM_BSet::*remove)())
{
    auto *page = new QWidget(m_book);
    // m_lists has no dataset for tree pages, but gridPage is called only for list pages.
    auto *model = new GridModel(m_lists.value(pageIndex), this);
    for (const CodeList &list : codeLists()) {
        if (list.page == pageIndex)
            model->setColumns(list.columns);
    }
    auto *view = new DataGrid(QLatin1String(grid), model, page);
    view->setGeometry(8, 8, 244, Height - 24);
    // Grids are kept by page index so the double-click connections and openTypes can reach them.
    m_grids.insert(pageIndex, view);
    placeButtons(page, buttons, {add, modify, remove, nullptr});
    return page;
}

// Add, modify and delete stand at the top, close further down; a picker shows only close, at the top.
void TFM_BSet::placeButtons(QWidget *page, const QList<const char *> &names, const QList<void (TFM_BSet::*)()> &actions)
{
    static const QStringList texts = {QStringLiteral("增  加"), QStringLiteral("修  改"), QStringLiteral("删  除"),
                                      QStringLiteral("关  闭")};
    // names, texts and actions are indexed together, so at most four buttons are expected, in the
    // order add, modify, delete, close.
    for (int i = 0; i < names.size(); ++i) {
        auto *button = new QPushButton(texts[i], page);
        button->setObjectName(QLatin1String(names[i]));
        button->setAutoDefault(false);
        // Example: i = 2 gives top 16 + 2 * 40 = 96. The close button, i = 3, goes to 270.
        button->setGeometry(ButtonLeft, i < 3 ? ButtonTop + i * ButtonStep : CloseTop, 75, 25);
        const auto action = actions[i];
        if (action)
            connect(button, &QPushButton::clicked, this, [this, action] { guarded([this, action] { (this->*action)(); }); });
        else
            connect(button, &QPushButton::clicked, this, &QDialog::close);
    }
}

DataSet *TFM_BSet::ADO_BSet() const
{
    // Tree pages and the blank page have no dataset here, so the result is null on them.
    return m_lists.value(m_book->currentIndex());
}

void TFM_BSet::showPage(int page, const QString &caption)
{
    openPage(page, caption);
    // Modal: returns once the dialog closes.
    exec();
}

void TFM_BSet::openPage(int page, const QString &caption)
{
    setWindowTitle(caption);
    // Clearing the pick stops a choice from an earlier opening leaking into this one.
    m_picked.reset();
    m_book->setCurrentIndex(page);
    // BookChange runs under guarded, so a failing query does not abort the opening.
    guarded([this] { BookChange(); });
}

std::optional<QString> TFM_BSet::pickCategory(const QString &caller)
{
    openCategoryPicker(caller);
    exec();
    // m_picked is set only by a category double click, so closing any other way returns nothing.
    return m_picked;
}

void TFM_BSet::openCategoryPicker(const QString &caller)
{
    // The caller must be set before openPage, because BookChange reads it to choose the tree's
    // root type.
    m_pickCaller = caller;
    setPickerLayout(true);
    openPage(LeiBie, QStringLiteral("商品分类管理"));
}

std::optional<QString> TFM_BSet::pickType(bool income)
{
    // The caller chooses what a double click on the type grid does.
    openTypes(income, income ? IncomeCaller : ExpenseCaller);
    exec();
    return m_picked;
}

void TFM_BSet::openTypes(bool income, const QString &caller)
{
    m_pickCaller = caller;
    // The tab text must be set before openPage, because BookChange's isIncome reads it for the :lb
    // parameter.
    m_typeTabs->setTabText(0, income ? IncomeTab : ExpenseTab);
    m_grids[FeiYongMsg]->model()->setColumns({{"Type_Name", income ? QStringLiteral("收入名称") : QStringLiteral("支出名称"), 200}});
    openPage(FeiYongMsg, income ? QStringLiteral("收入类型设置") : QStringLiteral("支出类型设置"));
}

void TFM_BSet::done(int result)
{
    // Every close of a QDialog, through accept, reject or close, reaches done, so picker state and
    // layout never outlive one showing.
    m_pickCaller.clear();
    setPickerLayout(false);
    QDialog::done(result);
}

void TFM_BSet::setPickerLayout(bool picker)
{
    QWidget *page = m_book->widget(LeiBie);
    for (const char *name : {"Button1", "Button2", "Button3"})
        page->findChild<QPushButton *>(QLatin1String(name))->setVisible(!picker);
    QPushButton *close = page->findChild<QPushButton *>(QStringLiteral("Button4"));
    close->move(close->x(), picker ? ButtonTop : CloseTop);
}

void TFM_BSet::BookChange()
{
    // A warehouse add in progress never survives a page change.
    m_depotAdding = false;
    switch (m_book->currentIndex()) {
    case LeiBie: {
        QString rootType;
        // Any other caller, including none, passes an empty root type.
        if (m_pickCaller == GoodsCaller)
            rootType = QStringLiteral("库存");
        else if (m_pickCaller == ServiceCaller)
            rootType = QStringLiteral("服务");
        BrowTree(m_categories, m_data.ADOConn(), BSetRules::categories().table, rootType);
        m_categories->expandAll();
        break;
    }
    case PinPai:
        openList(PinPai, QStringLiteral("select * from PinPaiMsg order by id"));
        break;
    case Depot:
        openList(Depot, QStringLiteral("select * from DepotMsg order by id"));
        break;
    case FeiYongMsg:
        // The parameter must be set before openList reopens the query that uses :lb.
        m_lists[FeiYongMsg]->setParam(QStringLiteral("lb"), isIncome() ? QStringLiteral("收入类") : QStringLiteral("费用类"));
        openList(FeiYongMsg, QStringLiteral("select * from FeiYongMsg where LB=:lb order by id"));
        break;
    case PosMsg:
        // The warehouse name is read by a subquery on p.FDepot for the grid's DepotName column.
        openList(PosMsg, QStringLiteral("select p.*, (select d.FName from DepotMsg d where d.FNo=p.FDepot) as DepotName "
                                        "from PosMsg p order by p.id"));
        break;
    case BMMsg:
        BrowTree(m_departments, m_data.ADOConn(), BSetRules::departments().table);
        m_departments->expandAll();
        break;
    default:
        break;
    }
}

void TFM_BSet::openList(int page, const QString &sql)
{
    DataSet *rows = m_lists.value(page);
    // The query reruns each time the page shows, so changes made elsewhere appear.
    rows->close();
    rows->setSql(sql);
    rows->open();
}

bool TFM_BSet::isIncome() const
{
    return m_typeTabs->tabText(0) == IncomeTab;
}

void TFM_BSet::openEditor(int page, const QString &caption)
{
    m_editor->setWindowTitle(caption);
    m_editor->setPage(page);
    // Tree pages pass a null dataset, since they have no entry in m_lists.
    m_editor->BookChange(m_lists.value(page));
    runEditor(*m_editor);
}

void TFM_BSet::editorConfirmed(int page)
{
    switch (page) {
    case LeiBie:
        treeConfirm(BSetRules::categories(), m_categories);
        break;
    case BMMsg:
        treeConfirm(BSetRules::departments(), m_departments);
        break;
    case Depot:
        confirmDepot();
        break;
    case PosMsg:
        confirmWorkstation();
        break;
    // Brands and types take the plain transactional post.
    default:
        confirmList(page);
        break;
    }
}

void TFM_BSet::editorCancelled(int page)
{
    // Rolls back the append or edit started before the editor opened; tree pages have no dataset,
    // so nothing happens.
    if (DataSet *rows = m_lists.value(page))
        rows->cancel();
}

// ---- tree pages ----

void TFM_BSet::treeAdd(const BSetRules::TreeKind &kind, QTreeWidget *tree, int page, const QString &caption)
{
    // The current node's code decides whether a child may be added under it.
    const QString refusal = BSetRules::addRefusal(kind, nodeCode(tree));
    if (!refusal.isEmpty())
        return inform(refusal);
    m_editor->setPage(page);
    m_editor->setMode(TFM_BSet_Edit::Adding);
    m_editor->nameEdit()->clear();
    openEditor(page, caption);
}

void TFM_BSet::treeModify(const BSetRules::TreeKind &kind, QTreeWidget *tree, int page, const QString &caption)
{
    const QString code = nodeCode(tree);
    const QString refusal = BSetRules::modifyRefusal(kind, code);
    if (!refusal.isEmpty())
        return inform(refusal);
    // The name is read from the database, not from the node's text.
    const std::optional<QString> name = BSetRules::nodeName(m_data.ADOConn(), kind, code);
    if (!name)
        return inform(BSetRules::NoSuchNode);
    m_editor->setPage(page);
    m_editor->setMode(TFM_BSet_Edit::Modifying);
    m_editor->nameEdit()->setText(*name);
    openEditor(page, caption);
}

void TFM_BSet::treeDelete(const BSetRules::TreeKind &kind, QTreeWidget *tree, bool ask)
{
    const QString code = nodeCode(tree);
    const QString refusal = BSetRules::deleteRefusal(m_data.ADOConn(), kind, code);
    if (!refusal.isEmpty())
        return inform(refusal);
    // Only categories ask before deleting; departments delete at once.
    if (ask && !Prompt::instance().confirm(QStringLiteral("确认删除此分类吗？"), QStringLiteral("提示")))
        return;
    BSetRules::deleteNode(m_data.ADOConn(), kind, code);
    // The node leaves the tree only after the database delete, which runs outside guarded here but
    // inside the button's guarded call.
    delete tree->currentItem();
}

// Adding keeps the dialog open for the next name under the same node.
void TFM_BSet::treeConfirm(const BSetRules::TreeKind &kind, QTreeWidget *tree)
{
    QLineEdit *nameEdit = m_editor->nameEdit();
    const QString name = nameEdit->text();
    // Only categories refuse an empty name; this compares the kind by address, not by value.
    if (&kind == &BSetRules::categories() && name.isEmpty()) {
        inform(QStringLiteral("类别名称不能为空！"));
        nameEdit->setFocus();
        return;
    }
    QTreeWidgetItem *node = tree->currentItem();
    const QString code = codeOfTreeNode(node);
    if (m_editor->mode() == TFM_BSet_Edit::Modifying) {
        BSetRules::renameNode(m_data.ADOConn(), kind, code, name);
        // The node text is code, space, name. Example: code 0101 and name Tea give "0101 Tea".
        node->setText(0, code + u' ' + name);
        m_editor->accept();
        return;
    }
    QString refusal;
    // An empty child code means the add was refused, and the reason comes back in refusal.
    const QString child = BSetRules::addChild(m_data.ADOConn(), kind, code, name, &refusal);
    if (child.isEmpty())
        return inform(refusal);
    addCodeNode(tree, node, child, name);
    node->setExpanded(true);
    // Clearing the name readies the editor for the next child; it stays open.
    nameEdit->clear();
}

void TFM_BSet::addCategory()
{
    treeAdd(BSetRules::categories(), m_categories, LeiBie, QStringLiteral("商品分类/增加"));
}

void TFM_BSet::modifyCategory()
{
    treeModify(BSetRules::categories(), m_categories, LeiBie, QStringLiteral("商品分类/修改"));
}

void TFM_BSet::deleteCategory()
{
    treeDelete(BSetRules::categories(), m_categories, true);
}

void TFM_BSet::addDepartment()
{
    treeAdd(BSetRules::departments(), m_departments, BMMsg, QStringLiteral("部门资料/增加"));
}

void TFM_BSet::modifyDepartment()
{
    treeModify(BSetRules::departments(), m_departments, BMMsg, QStringLiteral("部门资料/修改"));
}

void TFM_BSet::deleteDepartment()
{
    treeDelete(BSetRules::departments(), m_departments, false);
}

void TFM_BSet::categoryDoubleClicked(QTreeWidgetItem *node)
{
    // Outside category picking, a double click does nothing.
    if (m_pickCaller != GoodsCaller && m_pickCaller != ServiceCaller)
        return;
    m_picked = codeOfTreeNode(node);
    // close() reaches done, which clears the caller; m_picked survives for pickCategory to return.
    close();
}

// ---- list pages ----

bool TFM_BSet::listHasRow(int page) const
{
    DataSet *rows = m_lists.value(page);
    return rows && rows->isOpen() && rows->currentRow() >= 0;
}

void TFM_BSet::deleteListRow(int page, const QString &refusal, const QString &question)
{
    if (!listHasRow(page))
        return;
    // isFlag marks a row other data refer to, and such a row is never deleted.
    if (m_lists[page]->flag(QStringLiteral("isFlag")))
        return inform(refusal);
    if (Prompt::instance().confirm(question, QStringLiteral("提示")))
        m_lists[page]->remove();
}

void TFM_BSet::addBrand()
{
    // A failed append opens no editor.
    if (m_lists[PinPai]->append())
        openEditor(PinPai, QStringLiteral("品牌设置/增加"));
}

void TFM_BSet::modifyBrand()
{
    if (!listHasRow(PinPai))
        return;
    // A referenced brand's name cannot be changed.
    if (m_lists[PinPai]->flag(QStringLiteral("isFlag")))
        return inform(QStringLiteral("此名称已被引用，不能修改"));
    m_lists[PinPai]->edit();
    openEditor(PinPai, QStringLiteral("品牌设置/修改"));
}

void TFM_BSet::deleteBrand()
{
    deleteListRow(PinPai, QStringLiteral("此品牌已经被引用，不能删除！"), QStringLiteral("确认删除此品牌吗？"));
}

void TFM_BSet::addDepot()
{
    if (!m_lists[Depot]->append())
        return;
    // The code field is editable while adding, and old code is cleared since there is none yet.
    setCodeEditable("DBEditEh2", true);
    m_depotAdding = true;
    m_depotOldCode.clear();
    openEditor(Depot, QStringLiteral("仓库设置/增加"));
}

void TFM_BSet::modifyDepot()
{
    if (!listHasRow(Depot))
        return;
    DataSet *depots = m_lists[Depot];
    // A referenced warehouse keeps its code.
    setCodeEditable("DBEditEh2", !depots->flag(QStringLiteral("isFlag")));
    // The old code is read before edit() so saveDepot can find the rows that still use it.
    m_depotOldCode = depots->text(QStringLiteral("FNo"));
    depots->edit();
    m_depotAdding = false;
    openEditor(Depot, QStringLiteral("仓库设置/修改"));
}

void TFM_BSet::deleteDepot()
{
    if (!listHasRow(Depot))
        return;
    DataSet *depots = m_lists[Depot];
    const QString code = depots->text(QStringLiteral("FNo"));
    // The flag is passed along with the code, and the rules decide from both.
    if (BSetRules::depotInUse(m_data.ADOConn(), code, depots->flag(QStringLiteral("isFlag"))))
        return inform(QStringLiteral("此仓库已经被引用，不能删除！"));
    if (Prompt::instance().confirm(QStringLiteral("确认删除此仓库吗？"), QStringLiteral("提示")))
        BSetRules::deleteDepot(*depots);
}

void TFM_BSet::addType()
{
    DataSet *types = m_lists[FeiYongMsg];
    if (!types->append())
        return;
    // LB is set before the editor opens, so the new row lands in the type list being shown.
    types->setValue(QStringLiteral("LB"), isIncome() ? QStringLiteral("收入类") : QStringLiteral("费用类"));
    openEditor(FeiYongMsg, isIncome() ? QStringLiteral("收入类型设置/增加") : QStringLiteral("费用类型设置/增加"));
}

void TFM_BSet::modifyType()
{
    if (!listHasRow(FeiYongMsg))
        return;
    if (m_lists[FeiYongMsg]->flag(QStringLiteral("isFlag")))
        return inform(QStringLiteral("此名称已被引用，不能修改"));
    m_lists[FeiYongMsg]->edit();
    openEditor(FeiYongMsg, isIncome() ? QStringLiteral("收入类型/修改") : QStringLiteral("费用类型/修改"));
}

void TFM_BSet::deleteType()
{
    deleteListRow(FeiYongMsg,
                  isIncome() ? QStringLiteral("此收入类型已经被引用，不能删除！") : QStringLiteral("此费用类型已经被引用，不能删除！"),
                  QStringLiteral("确认删除此信息吗？"));
}

void TFM_BSet::typeDoubleClicked()
{
    // Outside income or expense picking, a double click opens the type for modifying.
    if (m_pickCaller != IncomeCaller && m_pickCaller != ExpenseCaller)
        return modifyType();
    if (!listHasRow(FeiYongMsg))
        return;
    // The pick is the type's name, not its id.
    m_picked = m_lists[FeiYongMsg]->text(QStringLiteral("Type_Name"));
    close();
}

void TFM_BSet::addWorkstation()
{
    if (!m_lists[PosMsg]->append())
        return;
    setCodeEditable("DBEditEh8", true);
    openEditor(PosMsg, QStringLiteral("工作端设置/增加"));
}

void TFM_BSet::modifyWorkstation()
{
    if (!listHasRow(PosMsg))
        return;
    setCodeEditable("DBEditEh8", !m_lists[PosMsg]->flag(QStringLiteral("isFlag")));
    m_lists[PosMsg]->edit();
    openEditor(PosMsg, QStringLiteral("工作端设置/修改"));
}

void TFM_BSet::deleteWorkstation()
{
    deleteListRow(PosMsg, QStringLiteral("此工作端已经被引用，不能删除！"), QStringLiteral("确认删除此工作端吗？"));
}

void TFM_BSet::setCodeEditable(const char *edit, bool editable)
{
    QLineEdit *code = m_editor->lineEdit(QLatin1String(edit));
    code->setEnabled(editable);
    QPalette palette = code->palette();
    // A locked code also gets a gray background, not just a disabled state.
    palette.setColor(QPalette::Base, editable ? QColor(Qt::white) : QColor(Qt::lightGray));
    code->setPalette(palette);
}

void TFM_BSet::postAndClose(int page, const std::function<bool(DataSet &)> &post)
{
    DataSet &rows = *m_lists[page];
    // A failed post keeps the editor open and the row in its edit state.
    if (!post(rows))
        return;
    // After a successful post the list is re-read before the editor closes.
    rows.refresh();
    m_editor->accept();
}

void TFM_BSet::confirmList(int page)
{
    DataSet *rows = m_lists.value(page);
    if (!rows)
        return;
    // The editor's field values go into the row before posting; rows not in edit state are posted
    // as they are.
    if (rows->isEditing())
        m_editor->storeEdits(*rows);
    postAndClose(page, [](DataSet &r) { return MasterDataRules::postInTransaction(r); });
}

// The warehouse's stock rows and its row are written together, or neither is.
void TFM_BSet::confirmDepot()
{
    DataSet &depots = *m_lists[Depot];
    if (depots.isEditing())
        m_editor->storeEdits(depots);
    // Code and name are checked before any write.
    const QString refusal = BSetRules::depotSaveRefusal(depots.text(QStringLiteral("FNo")), depots.text(QStringLiteral("FName")));
    if (!refusal.isEmpty())
        return inform(refusal);
    postAndClose(Depot, [this](DataSet &rows) {
        // A row not in edit state has nothing to save and counts as saved.
        if (!rows.isEditing())
            return true;
        try {
            if (!BSetRules::saveDepot(rows, m_depotAdding, m_depotOldCode))
                return false;
        } catch (const DbError &) {
            inform(QStringLiteral("保存失败！"));
            return false;
        }
        // Once saved, the next confirm of this row is a modify, not an add.
        m_depotAdding = false;
        return true;
    });
}

void TFM_BSet::confirmWorkstation()
{
    DataSet &workstations = *m_lists[PosMsg];
    if (workstations.isEditing())
        m_editor->storeEdits(workstations);
    // Only the name is checked before saving.
    const QString refusal = BSetRules::workstationSaveRefusal(workstations.text(QStringLiteral("FName")));
    if (!refusal.isEmpty())
        return inform(refusal);
    postAndClose(PosMsg, [](DataSet &rows) { return BSetRules::saveWorkstation(rows); });
}
