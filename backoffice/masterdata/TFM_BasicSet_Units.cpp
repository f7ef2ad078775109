// The staff, client and provider pages of the browser, and the client and provider pickers.

#include "BrowserGridModel.h"
#include "TFM_BasicSet.h"
#include "common/db/DataSet.h"
#include "common/db/SqlDialect.h"
#include "common/ui/DataGrid.h"
#include "common/ui/ErrorGuard.h"
#include "common/ui/Prompt.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// What differs between the three pages of people and trading units.
struct UnitPage
{
    // The prefix plus the action name gives each button's object name, e.g. "Client" + "Add" =
    // "ClientAdd".
    const char *prefix; // of the buttons' object names
    int editorPage;
    // The right checked by unitAdd() and unitRowToChange() before any change.
    QString right;
    QString addCaption;
    QString editCaption;
    // Shown instead of deleting when the row's isFlag flag is set.
    QString inUse;
    QString confirmDelete;
};

// Gives each page its fixed texts. Any page other than StaffPage and ClientPage gets the provider
// entry.
const UnitPage &unitPage(int page)
{
    static const UnitPage staff{"Staff", 2, TFM_BasicSet::StaffRight, QStringLiteral("员工资料/添加"),
                                QStringLiteral("员工资料/修改"), QStringLiteral("此员工已经被引用，不能删除！"),
                                QStringLiteral("确认删除此员工吗？")};
    static const UnitPage clients{"Client", 3, TFM_BasicSet::ClientRight, QStringLiteral("客户资料/添加"),
                                  QStringLiteral("客户资料/修改"), QStringLiteral("此客户已经被引用，不能删除！"),
                                  QStringLiteral("确认删除此客户吗？")};
    static const UnitPage providers{"Provider", 4, TFM_BasicSet::ProviderRight, QStringLiteral("供应商资料/添加"),
                                    QStringLiteral("供应商资料/修改"), QStringLiteral("此供应商已经被引用，不能删除！"),
                                    QStringLiteral("确认删除此供应商吗？")};
    switch (page) {
    case TFM_BasicSet::StaffPage:
        return staff;
    case TFM_BasicSet::ClientPage:
        return clients;
    default:
        return providers;
    }
}

// Every column gets width 90. Field names are read as Latin-1 and captions as UTF-8 from the
// literals.
QList<GridColumn> columnsOf(const QList<std::pair<const char *, const char *>> &fields)
{
    QList<GridColumn> columns;
    for (const auto &[field, caption] : fields)
        columns.append({QString::fromLatin1(field), QString::fromUtf8(caption), 90});
    return columns;
}

QList<GridColumn> staffColumns()
{
    return columnsOf({{"FNo", "编号"}, {"FName", "姓名"}, {"Sex", "性别"}, {"ShengRi", "出生日期"},
                      {"Tel", "联系电话"}, {"H_Tel", "手机"}, {"F_Tel", "分机号码"}, {"PY_Date", "聘用日期"},
                      {"SFZ_Code", "身份证号"}, {"GongZuo", "工作类型"}, {"FStat", "状态"}, {"Memo", "备注"}});
}

QList<GridColumn> clientColumns()
{
    return columnsOf({{"FNO", "客户编号"}, {"FName", "客户名称"}, {"FPer", "负责人"}, {"Sex", "性别"},
                      {"FTel", "联系电话"}, {"H_Tel", "手机"}, {"ShengRi", "生日"}, {"Address", "地址"},
                      {"JiBie", "客户级别"}, {"xf_CiShu", "消费次数"}, {"xf_JE", "消费金额"},
                      {"X_XKZ_Code", "许可证编号"}, {"X_Type", "经济类型"}, {"X_JYFanWei", "经营范围"},
                      {"X_EYXQ", "有效开始日期"}, {"X_BYXQ", "有效截止日期"}});
}

QList<GridColumn> providerColumns()
{
    return columnsOf({{"FNO", "编号"}, {"FName", "名称"}, {"FPer", "负责人"}, {"FTel", "联系电话"},
                      {"H_Tel", "手机"}, {"Fax", "传真"}, {"Address", "地址"}, {"FMemo", "备注"}});
}

} // namespace

// The staff list and department tree are built here; buildUnitPage() then adds the toolbar shared
// with the client and provider pages.
QWidget *TFM_BasicSet::buildStaffPage()
{
    buildList(StaffPage, QStringLiteral("DBGridEh2"), QStringLiteral("PerMsg"),
              {staffColumns(), QStringLiteral("员工资料"), {QStringLiteral("员工资料")}});
    QTreeWidget *tree = buildTree(StaffPage, QStringLiteral("TreeView5"));
    connect(tree, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem *node) { staffDepartmentClicked(node); });
    QWidget *page = buildUnitPage(StaffPage);
    return page;
}

// Client and provider pages build their list here, while the staff page's list is built by its
// caller before this call. The toolbar is the same for all three, with a sales detail button only
// on the client page.
QWidget *TFM_BasicSet::buildUnitPage(Page which)
{
    if (which == ClientPage)
        buildList(ClientPage, QStringLiteral("DBGridEh3"), QStringLiteral("ClientMsg"),
                  {clientColumns(), QStringLiteral("客户档案"), {QStringLiteral("客户资料")}});
    else if (which == ProviderPage)
        buildList(ProviderPage, QStringLiteral("DBGridEh4"), QStringLiteral("ClientMsg"),
                  {providerColumns(), QStringLiteral("供货商信息表"), {QStringLiteral("供应商资料")}});
    // Both arrays are indexed by the Page value, so their order follows the enum. Only the staff,
    // client and provider entries are used here.
    static const char *pageNames[] = {"ShangPin", "PerMsg", "ClientMsg", "ProviderMsg", "BaoJing"};
    static const char *keywordNames[] = {"", "Edit3", "Edit2", "Edit4", ""};
    auto *page = new QWidget;
    page->setObjectName(QLatin1String(pageNames[which]));
    const QString prefix = QLatin1String(unitPage(which).prefix);
    const auto name = [&prefix](const char *action) { return prefix + QLatin1String(action); };

    // The keyword edit's action also moves focus to the grid when rows came back. The query button
    // below only queries.
    QLineEdit *keyword = keywordEdit(page, QLatin1String(keywordNames[which]), [this, which] {
        unitQuery(which);
        focusGridIfRows(which);
    });
    (which == StaffPage ? m_staffKeyword : which == ClientPage ? m_clientKeyword : m_providerKeyword) = keyword;
    auto *tools = new QHBoxLayout;
    tools->addWidget(new QLabel(QStringLiteral("关键字："), page));
    tools->addWidget(keyword);
    tools->addWidget(button(page, name("Query"), QStringLiteral("查 询"), [this, which] { unitQuery(which); }));
    tools->addWidget(button(page, name("Refresh"), QStringLiteral("刷  新"), [this, which] { unitRefresh(which); }));
    tools->addWidget(button(page, name("Add"), QStringLiteral("新  增"), [this, which] { unitAdd(which); }));
    tools->addWidget(button(page, name("Edit"), QStringLiteral("修  改"), [this, which] { unitModify(which); }));
    tools->addWidget(button(page, name("Delete"), QStringLiteral("删  除"), [this, which] { unitDelete(which); }));
    tools->addWidget(button(page, name("Export"), QStringLiteral("导  出"), [this, which] { exportList(which); }));
    tools->addWidget(button(page, name("Print"), QStringLiteral("打  印"), [this, which] { printList(which); }));
    if (which == ClientPage)
        tools->addWidget(button(page, name("SalesDetail"), QStringLiteral("销货明细"), [] {
            Prompt::instance().inform(Prompt::notProvidedMessage(QStringLiteral("销货明细")));
        }));
    tools->addStretch();

    layOutPage(page, which, {tools});
    return page;
}

void TFM_BasicSet::showStaff()
{
    fillTree(m_lists[StaffPage].tree, QStringLiteral("ClsygMsg"), {});
    // The staff list starts unfiltered, with an empty keyword.
    runList(StaffPage, ::staffQuery(dialect(), {}));
}

void TFM_BasicSet::staffDepartmentClicked(QTreeWidgetItem *node)
{
    if (!node)
        return;
    m_lists[StaffPage].tree->setCurrentItem(node);
    // The clicked node is made current first, because selectedCode() reads the tree's current
    // item.
    runList(StaffPage, staffOfDepartment(selectedCode(m_lists[StaffPage].tree)));
}

void TFM_BasicSet::unitQuery(Page page)
{
    switch (page) {
    case StaffPage:
        runList(StaffPage, ::staffQuery(dialect(), m_staffKeyword->text().trimmed()));
        break;
    case ClientPage:
        runList(ClientPage, clientsQuery(dialect(), m_clientKeyword->text().trimmed()));
        break;
    case ProviderPage:
        runList(ProviderPage, providersQuery(dialect(), m_providerKeyword->text().trimmed()));
        break;
    // Any other page runs no query.
    default:
        break;
    }
}

void TFM_BasicSet::unitRefresh(Page page)
{
    // Refresh runs the keyword query again on the staff page. Clients and providers instead reload
    // every unit, whatever the keyword.
    if (page == StaffPage)
        unitQuery(StaffPage);
    else
        runList(page, allUnits(page == ClientPage ? QStringLiteral("ClientMsg") : QStringLiteral("ProviderMsg")));
}

void TFM_BasicSet::unitAdd(Page page)
{
    const UnitPage &kind = unitPage(page);
    if (!allowed(kind.right))
        return;
    DataSet &rows = *m_lists[page].rows;
    bool appended = false;
    guarded([&] {
        appended = rows.append();
        if (appended && page == StaffPage) {
            const QString department = selectedCode(m_lists[StaffPage].tree);
            // A new staff row joins the selected department, or "01" when no department is
            // selected.
            rows.setValue(QStringLiteral("FBMNo"), department.isEmpty() ? QStringLiteral("01") : department);
        }
    });
    if (appended)
        runEditor(rows, kind.editorPage, kind.addCaption);
}

// The page's rows when the operator may change them and a row is current, else null.
DataSet *TFM_BasicSet::unitRowToChange(Page page)
{
    if (!allowed(unitPage(page).right))
        return nullptr;
    DataSet *rows = m_lists[page].rows;
    return rows->isEmpty() ? nullptr : rows;
}

void TFM_BasicSet::unitModify(Page page)
{
    DataSet *rows = unitRowToChange(page);
    if (rows && guarded([&] { rows->edit(); }))
        runEditor(*rows, unitPage(page).editorPage, unitPage(page).editCaption);
}

void TFM_BasicSet::unitDelete(Page page)
{
    DataSet *found = unitRowToChange(page);
    if (!found)
        return;
    const UnitPage &kind = unitPage(page);
    DataSet &rows = *found;
    // A row flagged isFlag is refused with the page's in-use message before any confirmation is
    // asked.
    if (rows.flag(QStringLiteral("isFlag"))) {
        Prompt::instance().inform(kind.inUse);
        return;
    }
    if (!Prompt::instance().confirm(kind.confirmDelete))
        return;
    bool removed = false;
    // removed stays false when remove() throws inside guarded() as well as when it refuses. The
    // count below is refreshed in both cases.
    guarded([&] { removed = rows.remove(); });
    if (!removed)
        Prompt::instance().inform(QStringLiteral("删除失败！"));
    showCount(page);
}

// DBGridEh3DblClick and DBGridEh4DblClick: the chosen unit goes to the caller; without one the
// double click edits the row.
void TFM_BasicSet::unitPicked(Page page)
{
    // Any page other than ClientPage is treated as the provider page.
    const PickKind kind = page == ClientPage ? PickKind::Client : PickKind::Provider;
    PickTarget *target = m_targets.find(m_pickCaller, kind);
    if (!target) {
        unitModify(page);
        return;
    }
    DataSet &rows = *m_lists[page].rows;
    std::optional<PickedUnit> unit;
    if (!rows.isEmpty())
        unit = PickedUnit::fromRow(rows);
    // The pointer refers to the local optional, so it is valid only during the pick call. An empty
    // list gives null.
    const PickedUnit *chosen = unit ? &*unit : nullptr;
    closeAfterPick(kind == PickKind::Client ? target->pickClient(chosen) : target->pickProvider(chosen));
}
