/*
 * Builds one page of the document finder: a strip of conditions (date range, audit state and the
 * combos the kind's FinderKind offers), a read-only header grid and a line grid tied to the
 * current header by DH. fillLists prepares the controls: both dates become today, the look-up
 * names and combos are filled, and every combo rests on "全部". The owner reacts to the page's
 * signals; search gathers the controls into FinderConditions, has finderQuery build the header
 * query under the session's warehouse rights, and reopens the header set. numbers and
 * currentNumber then read DH from that set so the entry page can step through what was found.
 */
#include "FinderPage.h"

#include "FinderGridLook.h"
#include "backoffice/core/TFM_Data.h"
#include "common/db/DataSet.h"
#include "common/db/GridModel.h"
#include "common/settings/Settings.h"
#include "common/ui/DataGrid.h"
#include "common/ui/ErrorGuard.h"

#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace {

// The item that means "no condition": appended last to every condition combo and first in the
// audit combo, and chosenValue turns it into an empty code, which finderQuery skips.
const QString All = QStringLiteral("全部");

// Object name of each condition's combo; the empty fallback is only reached by a value outside the
// enum.
const char *comboName(FinderCondition condition)
{
    switch (condition) {
    case FinderCondition::Warehouse: return "Combo_Warehouse";
    case FinderCondition::TargetWarehouse: return "Combo_TargetWarehouse";
    case FinderCondition::Provider: return "Combo_Provider";
    case FinderCondition::Client: return "Combo_Client";
    case FinderCondition::Department: return "Combo_Department";
    case FinderCondition::Responsible: return "Combo_Responsible";
    case FinderCondition::Operator: return "Combo_Operator";
    }
    return "";
}

// Label text shown before a condition's combo; only the warehouse caption depends on the page (a
// transfer's source, a shorter word on stocktake and direct ship, the long form elsewhere).
QString conditionCaption(DocPage page, FinderCondition condition)
{
    switch (condition) {
    case FinderCondition::Warehouse:
        if (page == DocPage::Transfer)
            return QStringLiteral("调出仓库");
        return page == DocPage::Stocktake || page == DocPage::DirectShip ? QStringLiteral("仓库") : QStringLiteral("仓库名称");
    case FinderCondition::TargetWarehouse: return QStringLiteral("调入仓库");
    case FinderCondition::Provider: return QStringLiteral("供应商");
    case FinderCondition::Client: return QStringLiteral("客户名称");
    case FinderCondition::Department: return QStringLiteral("部    门");
    case FinderCondition::Responsible: return QStringLiteral("负责人");
    case FinderCondition::Operator: return QStringLiteral("操作员");
    }
    return {};
}

// The code a combo item stands for: items are "code|name", departments "name|code", operators a
// name alone; "全部" stands for no condition.
QString chosenValue(FinderCondition condition, const QComboBox *combo)
{
    // A null combo (a condition this page never created) or a combo with no selection counts as no
    // condition.
    if (!combo || combo->currentIndex() < 0)
        return {};
    const QString item = combo->currentText();
    if (item == All)
        return {};
    // Operator items are bare names from ListColumn, and the query compares FCZY by name.
    if (condition == FinderCondition::Operator)
        return item;
    // Partner and warehouse items carry the code first, departments carry it second; e.g.
    // "0012|Main" gives "0012", and a department item "Sales|03" gives "03".
    const int part = condition == FinderCondition::Department ? 1 : 0;
    return item.section(u'|', part, part).trimmed();
}

// Name and number columns get width 140, all others 80; every column starts visible, and only
// layTenderColumns changes that afterwards.
QList<GridColumn> gridColumns(const QList<FinderColumn> &columns)
{
    QList<GridColumn> grid;
    for (const FinderColumn &c : columns)
        grid << GridColumn{c.field, c.caption, c.field == QLatin1String("FName") || c.field == QLatin1String("DH") ? 140 : 80, true};
    return grid;
}

// A single footer row holding only the columns whose footer is not None.
QList<GridFooter> footerRow(const QList<FinderColumn> &columns)
{
    QList<GridFooter> row;
    for (const FinderColumn &c : columns) {
        switch (c.footer) {
        case FinderColumn::Footer::Sum: row << GridFooter{c.field, GridFooter::Kind::Sum, {}}; break;
        case FinderColumn::Footer::Count: row << GridFooter{c.field, GridFooter::Kind::Count, {}}; break;
        case FinderColumn::Footer::Text: row << GridFooter{c.field, GridFooter::Kind::Text, c.footerText}; break;
        case FinderColumn::Footer::None: break;
        }
    }
    return row;
}

// A grid model over the given set, with the kind's columns and its one footer row.
GridModel *modelOf(DataSet *dataSet, const QList<FinderColumn> &columns)
{
    auto *model = new GridModel(dataSet);
    model->setColumns(gridColumns(columns));
    model->setFooterRows({footerRow(columns)});
    return model;
}

} // namespace

// Both sets share TFM_Data's connection and are children of the page.
FinderPage::FinderPage(DocPage page, TFM_Data &data, QWidget *parent)
    : QWidget(parent)
    , m_page(page)
    , m_data(data)
    , m_header(new DataSet(data.ADOConn(), this))
    , m_lines(new DataSet(data.ADOConn(), this))
{
    const FinderKind &kind = finderKind(page);
    setObjectName(documentKind(page).pageName);
    // The finder only lists documents, so neither set is ever edited from here.
    m_header->setReadOnly(true);
    m_lines->setReadOnly(true);
    // The lines SQL binds ":DH"; setMaster ties that parameter to the header's DH field, so the
    // line grid follows whichever header row is current.
    m_lines->setSql(finderLinesSql(page));
    m_lines->setMaster(m_header, QStringLiteral("DH"), QStringLiteral("DH"));

    auto *column = new QVBoxLayout(this);
    column->addWidget(buildConditions());
    // m_look is kept so fillLookUps can later give each header column its code-to-name map.
    m_headerList = new DataGrid(QStringLiteral("DBGridEh2"), modelOf(m_header, kind.headerColumns), this);
    m_look = FinderHeaderLook::apply(m_headerList->view());
    // Double click only signals a choice when the header list holds rows, so an empty list never
    // asks the entry page to open a document.
    connect(m_headerList->view(), &QAbstractItemView::doubleClicked, this, [this] {
        if (!m_header->isEmpty())
            emit chosen();
    });
    m_lineList = new DataGrid(QStringLiteral("DBGridEh1"), modelOf(m_lines, kind.lineColumns), this);
    m_lineList->view()->setItemDelegate(new FinderLineLook(m_lineList->view()));
    // The header list takes three parts of the height, the lines two.
    column->addWidget(m_headerList, 3);
    column->addWidget(m_lineList, 2);
}

QWidget *FinderPage::buildConditions()
{
    // Must run before any addCombo, because addCombo places its combos in m_conditionBox's grid,
    // which is created here.
    auto *box = new QWidget(this);
    auto *row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);

    auto *dates = new QGroupBox(QStringLiteral("日期范围"), box);
    auto *dateRows = new QGridLayout(dates);
    m_from = new QDateEdit(dates);
    m_to = new QDateEdit(dates);
    for (QDateEdit *edit : {m_from, m_to}) {
        edit->setCalendarPopup(true);
        edit->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    }
    m_from->setObjectName(QStringLiteral("DateFrom"));
    m_to->setObjectName(QStringLiteral("DateTo"));
    dateRows->addWidget(new QLabel(QStringLiteral("从"), dates), 0, 0);
    dateRows->addWidget(m_from, 0, 1);
    dateRows->addWidget(new QLabel(QStringLiteral("到"), dates), 1, 0);
    dateRows->addWidget(m_to, 1, 1);
    row->addWidget(dates);

    auto *others = new QGroupBox(QStringLiteral("其它条件"), box);
    auto *grid = new QGridLayout(others);
    m_conditionBox = others;
    // The audit items follow AuditState's order (All, Audited, Open); conditions() turns the
    // current index straight into that enum, so the two orders must stay together.
    m_audit = new QComboBox(others);
    m_audit->setObjectName(QStringLiteral("Combo_AuditState"));
    m_audit->addItems({All, QStringLiteral("已审核"), QStringLiteral("未审核")});
    grid->addWidget(new QLabel(QStringLiteral("审核状态"), others), 0, 0);
    // The audit state takes grid slot 0, which is why addCombo starts counting at 1.
    grid->addWidget(m_audit, 0, 1);
    // Only the conditions the kind lists get a combo, so combo() returns null for the rest.
    for (FinderCondition condition : finderKind(m_page).conditions)
        addCombo(condition, conditionCaption(m_page, condition));
    row->addWidget(others, 1);

    auto *buttons = new QVBoxLayout;
    auto *find = new QPushButton(QStringLiteral("查  询"), box);
    find->setObjectName(QStringLiteral("FindButton"));
    auto *close = new QPushButton(QStringLiteral("关  闭"), box);
    close->setObjectName(QStringLiteral("CloseButton"));
    for (QPushButton *button : {find, close}) {
        // Without autoDefault false, Enter in a date edit or combo could press "查  询" or "关  闭".
        button->setAutoDefault(false);
        buttons->addWidget(button);
    }
    buttons->addStretch();
    row->addLayout(buttons);
    // Both buttons only emit signals; the owner decides when to call search or close the page.
    connect(find, &QPushButton::clicked, this, &FinderPage::searchRequested);
    connect(close, &QPushButton::clicked, this, &FinderPage::closeRequested);
    return box;
}

// The combos offer their lists only: nothing can be typed into them.
void FinderPage::addCombo(FinderCondition condition, const QString &caption)
{
    // The layout is the QGridLayout buildConditions gave m_conditionBox, hence the static_cast.
    auto *grid = static_cast<QGridLayout *>(m_conditionBox->layout());
    auto *combo = new QComboBox(m_conditionBox);
    combo->setEditable(false);
    combo->setObjectName(QString::fromLatin1(comboName(condition)));
    // Slots run three label/combo pairs to a row after the audit state's slot 0: at=1 goes to row
    // 0, columns 2–3; at=2 to row 0, columns 4–5; at=3 to row 1, columns 0–1.
    const int at = int(m_combos.size()) + 1;
    grid->addWidget(new QLabel(caption, m_conditionBox), at / 3, (at % 3) * 2);
    grid->addWidget(combo, at / 3, (at % 3) * 2 + 1);
    // Keyed by the enum's int value, which is what combo() looks up.
    m_combos.insert(int(condition), combo);
}

void FinderPage::fillLists(const QDate &today, const Settings &settings)
{
    // Both dates start as today, so a first search covers only today's documents.
    m_from->setDate(today);
    m_to->setDate(today);
    // Look-ups first, then the combos; each fillCombo ends on "全部".
    fillLookUps();
    for (FinderCondition condition : finderKind(m_page).conditions)
        fillCombo(condition);
    // Index 0 is "全部" in the audit combo.
    m_audit->setCurrentIndex(0);
    // Only the sales list has tender columns that depend on the settings.
    if (m_page == DocPage::Sales)
        layTenderColumns(settings);
}

// Warehouses are limited by the operator's rights; partners, staff and departments are listed whole.
void FinderPage::fillCombo(FinderCondition condition)
{
    const QSqlDatabase db = m_data.ADOConn();
    // Full rights are handed to every partner, staff and department list, so none of them is cut
    // down by the operator's rights.
    const WarehouseRights whole = WarehouseRights::fullRights();
    const QString fno = QStringLiteral("FNo");
    const QString fname = QStringLiteral("FName");
    QStringList items;
    switch (condition) {
    case FinderCondition::Warehouse:
    case FinderCondition::TargetWarehouse:
        // Source and target warehouse combos get the same DepotMsg list through TFM_Data, with no
        // filter given here.
        items = m_data.ListKeyName(QStringLiteral("DepotMsg"), fno, {}, fname);
        break;
    case FinderCondition::Provider:
        // Rows whose dwType equals the bound word, plus rows with isQT=1, are listed.
        items = Lookups::listKeyName(db, QStringLiteral("ProviderMsg"), fno,
                                     {QStringLiteral("dwType=? or isQT=1"), {QStringLiteral("供应商")}}, fname, whole, false);
        break;
    case FinderCondition::Client:
        items = Lookups::listKeyName(db, QStringLiteral("ClientMsg"), fno,
                                     {QStringLiteral("dwType=? or isQT=1"), {QStringLiteral("客户")}}, fname, whole, false);
        break;
    case FinderCondition::Department:
        // Departments are listed with ClsName as the key and FNo as the name, leaving out the row
        // named "全部部门"; this is why chosenValue takes the second section for departments.
        items = Lookups::listKeyName(db, QStringLiteral("ClsygMsg"), QStringLiteral("ClsName"),
                                     {QStringLiteral("ClsName<>?"), {QStringLiteral("全部部门")}}, fno, whole, false);
        break;
    case FinderCondition::Responsible:
        items = Lookups::listKeyName(db, QStringLiteral("PerMsg"), fno, {}, fname, whole, false);
        break;
    case FinderCondition::Operator:
        // Operators come as a plain column of names.
        items = m_data.ListColumn(QStringLiteral("PerMsg"), fname, true);
        break;
    }
    // Never null here, because fillCombo is only called for the kind's conditions, each of which
    // buildConditions created.
    QComboBox *box = combo(condition);
    box->clear();
    box->addItems(items);
    // "全部" goes last and is selected, so a freshly filled page sets no condition.
    box->addItem(All);
    box->setCurrentIndex(box->count() - 1);
}

void FinderPage::fillLookUps()
{
    // Cleared first so that a refill leaves no names behind from an earlier fill.
    m_look->clearNames();
    const QList<FinderColumn> &columns = finderKind(m_page).headerColumns;
    const QString fno = QStringLiteral("FNo");
    const QString fname = QStringLiteral("FName");
    for (const FinderColumn &column : columns) {
        std::optional<TFM_Data::KeyedItems> list;
        // Only columns with a look-up get names; None moves on to the next column without touching
        // m_look.
        switch (column.lookUp) {
        case FinderLookUp::None:
            continue;
        case FinderLookUp::Warehouse:
            list = m_data.FillGridPickList(QStringLiteral("DepotMsg"), {}, fno, fname);
            break;
        case FinderLookUp::Provider:
            list = m_data.FillGridPickList(QStringLiteral("ProviderMsg"),
                                           {QStringLiteral("dwType=? or isQT=1"), {QStringLiteral("供应商")}}, fno, fname);
            break;
        // Client lists only partners typed as clients (or isQT=1), while AllClients lists every
        // ClientMsg row.
        case FinderLookUp::Client:
            list = m_data.FillGridPickList(QStringLiteral("ClientMsg"),
                                           {QStringLiteral("dwType=? or isQT=1"), {QStringLiteral("客户")}}, fno, fname);
            break;
        case FinderLookUp::AllClients:
            list = m_data.FillGridPickList(QStringLiteral("ClientMsg"), {}, fno, fname);
            break;
        case FinderLookUp::Staff:
            list = m_data.FillGridPickList(QStringLiteral("PerMsg"), {}, fno, fname);
            break;
        case FinderLookUp::Department:
            list = m_data.FillGridPickList(QStringLiteral("ClsygMsg"),
                                           {QStringLiteral("ClsName<>?"), {QStringLiteral("全部部门")}}, fno,
                                           QStringLiteral("ClsName"));
            break;
        }
        // Keys are trimmed so padded codes in the header rows still match; the loop stops at the
        // shorter of keys and items, and a list that came back empty (nullopt) still sets an empty
        // map for the column.
        QHash<QString, QString> names;
        for (qsizetype i = 0; list && i < list->keys.size() && i < list->items.size(); ++i)
            names.insert(list->keys[i].trimmed(), list->items[i]);
        m_look->setNames(column.field, names);
    }
}

// A tender shows only when its switch reads "启用"; a display name set in the settings titles it.
void FinderPage::layTenderColumns(const Settings &settings)
{
    // Rebuilt each time from the kind's header columns, so visibility and titles set by an earlier
    // call never carry over.
    QList<GridColumn> columns = gridColumns(finderKind(m_page).headerColumns);
    for (const TenderColumn &tender : salesTenderColumns()) {
        const QString onOff = settings.text(tender.switchSetting);
        // An empty switch falls back to shownWhenEmpty; any other text shows the column only when
        // it is exactly "启用".
        const bool shown = onOff.isEmpty() ? tender.shownWhenEmpty : onOff == QStringLiteral("启用");
        const QString title = settings.text(tender.captionSetting);
        for (GridColumn &column : columns) {
            if (column.field != tender.field)
                continue;
            column.visible = shown;
            // A display name from the settings wins over the built-in caption; every column with
            // the tender's field is changed.
            column.caption = title.isEmpty() ? tender.caption : title;
        }
    }
    m_headerList->model()->setColumns(columns);
}

FinderConditions FinderPage::conditions(const QString &caption) const
{
    FinderConditions c;
    c.from = m_from->date();
    c.to = m_to->date();
    // No selection (index −1) is clamped to 0, i.e. AuditState::All.
    c.audit = AuditState(qMax(0, m_audit->currentIndex()));
    // Conditions the page does not offer have no combo and come out empty; finderQuery only tests
    // the kind's conditions anyway.
    const auto value = [this](FinderCondition condition) { return chosenValue(condition, combo(condition)); };
    c.warehouse = value(FinderCondition::Warehouse);
    c.targetWarehouse = value(FinderCondition::TargetWarehouse);
    c.provider = value(FinderCondition::Provider);
    c.client = value(FinderCondition::Client);
    c.department = value(FinderCondition::Department);
    c.responsible = value(FinderCondition::Responsible);
    c.operatorName = value(FinderCondition::Operator);
    c.caption = caption;
    return c;
}

void FinderPage::search(const QString &caption)
{
    // The rights are parsed from the session every search, so a change of the operator's warehouse
    // rights applies to the next "查  询".
    const WarehouseRights rights = WarehouseRights::parse(m_data.session().CurDepotRights);
    const ListQuery query = finderQuery(m_page, conditions(caption), rights);
    // Closed before the new query is applied, then reopened, so the grid shows only the new
    // result.
    m_header->close();
    query.applyTo(*m_header);
    m_header->open();
}

QStringList FinderPage::numbers() const
{
    QStringList numbers;
    // Before the first search the set is not open, and the list is empty.
    if (!m_header->isOpen())
        return numbers;
    // Fetches every row first, so that rowCount covers the whole result and not just the rows read
    // so far.
    m_header->fetchAll();
    const int column = m_header->fieldIndex(QStringLiteral("DH"));
    for (int row = 0; row < m_header->rowCount(); ++row)
        numbers << m_header->text(row, column).trimmed();
    return numbers;
}

QString FinderPage::currentNumber() const
{
    // Empty when nothing has been searched yet or no row is current.
    return m_header->isOpen() && m_header->currentRow() >= 0 ? m_header->text(QStringLiteral("DH")).trimmed() : QString();
}
