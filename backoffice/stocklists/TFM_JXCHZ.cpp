/*
 * Shows three lists on one stacked window: the movement summary and the purchase and sales detail
 * lists. Each page has its own read-only data set, grid model and last query. A non-spontaneous
 * show maximizes the window and runs BookChange, which refills the warehouses for the summary or
 * runs the current detail list at once. Every query goes through runList, which records it, so a
 * header sort reruns that statement with a new order. Detail presets from openers last until the
 * window hides, when resetPresets restores the server date and clears code and keyword.
 */
#include "TFM_JXCHZ.h"

#include "ListGridModel.h"
#include "backoffice/core/TFM_Data.h"
#include "common/db/DataSet.h"
#include "common/db/SqlDates.h"
#include "common/db/SqlDialect.h"
#include "common/ui/DataGrid.h"
#include "common/ui/ErrorGuard.h"
#include "common/ui/GridExportDialog.h"
#include "common/ui/HighlightCurrentRow.h"
#include "common/ui/Prompt.h"

#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QHideEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

// Indexed by Page and used as export names; the summary entry is also the first title. The order
// must match the Page values and the order in which pages are added to the book.
const std::array<QString, 3> ExportNames = {QStringLiteral("商品进销存变动表"), QStringLiteral("采购明细表"),
                                            QStringLiteral("销售明细表")};
// Object names of the three pages, in the same Page order.
const std::array<QString, 3> PageNames = {QStringLiteral("JXCHZ"), QStringLiteral("GoDepot"), QStringLiteral("OutDepot")};

QList<GridColumn> summaryColumns()
{
    // The amounts are hidden until the user shows them.
    const auto amount = [](const char *field, const QString &caption) {
        return GridColumn{QLatin1String(field), caption, 80, false};
    };
    // Each field is an alias that movementSummaryQuery selects, including amount aliases such as
    // bqqyje, so the two lists must be changed together.
    return {{QStringLiteral("Fincode"), QStringLiteral("编号"), 90},
            {QStringLiteral("FName"), QStringLiteral("名称"), 150},
            {QStringLiteral("FGuGe"), QStringLiteral("规格型号"), 80},
            {QStringLiteral("FUnit"), QStringLiteral("单位"), 50},
            {QStringLiteral("FChanDi"), QStringLiteral("产地"), 70},
            {QStringLiteral("qcsl"), QStringLiteral("期初数量"), 70},
            amount("qcje", QStringLiteral("期初金额")),
            {QStringLiteral("qclr"), QStringLiteral("开账前录入数量"), 90},
            amount("qclrje", QStringLiteral("开账前录入金额")),
            {QStringLiteral("bqcg"), QStringLiteral("本期采购数量"), 80},
            amount("bqcgje", QStringLiteral("本期采购金额")),
            {QStringLiteral("bqpy"), QStringLiteral("本期盘盈数量"), 80},
            amount("bqqyje", QStringLiteral("本期盘盈金额")),
            {QStringLiteral("bqpk"), QStringLiteral("本期盘亏数量"), 80},
            amount("bqpkje", QStringLiteral("本期盘亏金额")),
            {QStringLiteral("bqdr"), QStringLiteral("本期调入数量"), 80},
            amount("bqdrje", QStringLiteral("本期调入金额")),
            {QStringLiteral("bqdc"), QStringLiteral("本期调出数量"), 80},
            amount("bqdcje", QStringLiteral("本期调出金额")),
            {QStringLiteral("qtrk"), QStringLiteral("其它入库数量"), 80},
            {QStringLiteral("qtck"), QStringLiteral("其它出库数量"), 80},
            {QStringLiteral("bqxs"), QStringLiteral("本期销售数量"), 80},
            amount("bqxsje", QStringLiteral("本期销售金额")),
            {QStringLiteral("qmsl"), QStringLiteral("期末数量"), 70},
            amount("qmje", QStringLiteral("期末金额"))};
}

QList<GridFooter> summaryFooters()
{
    // The first two footers label the row count: a text under the code column and the count under
    // the name column.
    QList<GridFooter> footers{{QStringLiteral("Fincode"), GridFooter::Kind::Text, QStringLiteral("商品数量：")},
                              {QStringLiteral("FName"), GridFooter::Kind::Count, {}}};
    // Sums cover every quantity and amount column except qtrk and qtck, which get no footer.
    for (const char *field : {"qcsl", "qcje", "qclr", "qclrje", "bqcg", "bqcgje", "bqpy", "bqqyje", "bqpk", "bqpkje",
                              "bqdr", "bqdrje", "bqdc", "bqdcje", "bqxs", "bqxsje", "qmsl", "qmje"})
        footers.append({QLatin1String(field), GridFooter::Kind::Sum, {}});
    return footers;
}

QList<GridColumn> detailColumns(TFM_JXCHZ::Page page)
{
    const bool purchase = page == TFM_JXCHZ::PurchasePage;
    // The second column is the partner: 供应商 for purchases, 客户名称 for sales, the same fields the
    // detail query matches keywords against.
    QList<GridColumn> columns{{QStringLiteral("日期"), QStringLiteral("日期"), 90},
                              purchase ? GridColumn{QStringLiteral("供应商"), QStringLiteral("供应商"), 140}
                                       : GridColumn{QStringLiteral("客户名称"), QStringLiteral("客户名称"), 140},
                              {QStringLiteral("编号"), QStringLiteral("编号"), 90},
                              {QStringLiteral("名称"), QStringLiteral("名称"), 150},
                              {QStringLiteral("规格"), QStringLiteral("规格"), 80},
                              {QStringLiteral("产地"), QStringLiteral("产地"), 70},
                              {QStringLiteral("单位"), QStringLiteral("单位"), 50},
                              {QStringLiteral("数量"), QStringLiteral("数量"), 70},
                              {QStringLiteral("单价"), QStringLiteral("单价"), 70},
                              {QStringLiteral("金额"), QStringLiteral("金额"), 80}};
    // Only the sales list has 质保日期, the field setExpiryField names for red rows; it sits just
    // before 备注.
    if (!purchase)
        columns.append({QStringLiteral("质保日期"), QStringLiteral("质保日期"), 90});
    columns.append({QStringLiteral("备注"), QStringLiteral("备注"), 120});
    return columns;
}

QList<GridFooter> detailFooters(TFM_JXCHZ::Page page)
{
    // A row count goes under the partner column, and sums under 数量 and 金额.
    return {{QStringLiteral("日期"), GridFooter::Kind::Text, QStringLiteral("记录数量：")},
            {page == TFM_JXCHZ::PurchasePage ? QStringLiteral("供应商") : QStringLiteral("客户名称"), GridFooter::Kind::Count, {}},
            {QStringLiteral("数量"), GridFooter::Kind::Sum, {}},
            {QStringLiteral("金额"), GridFooter::Kind::Sum, {}}};
}

} // namespace

TFM_JXCHZ::TFM_JXCHZ(TFM_Data &data, QWidget *parent)
    : QDialog(parent)
    , m_data(data)
    , m_book(new QStackedWidget(this))
{
    setObjectName(QStringLiteral("FM_JXCHZ"));
    // The summary caption is only the first title; prepare retitles the window for each action.
    setWindowTitle(ExportNames[SummaryPage]);
    resize(1000, 620);
    m_book->setObjectName(QStringLiteral("Book"));
    // Each page is built the same way: a read-only data set on the shared connection and a model
    // over it. The sorter captures the page index and reruns that page's recorded query, ordered
    // by the clicked field.
    for (int page = 0; page < 3; ++page) {
        m_rows[page] = new DataSet(data.ADOConn(), this);
        m_rows[page]->setReadOnly(true);
        m_models[page] = new ListGridModel(m_rows[page], this);
        // The lists are long: their first screen shows at once, the totals follow.
        m_models[page]->setFootersInBackground(true);
        m_models[page]->setSorter([this, page](const QString &field, bool ascending) {
            runList(Page(page), m_queries[page].orderedBy(field, ascending));
        });
    }
    m_models[SummaryPage]->setColumns(summaryColumns());
    m_models[SummaryPage]->setFooterRows({summaryFooters()});
    // The red columns are the outgoing kinds: stocktake loss, transfer out, other issue and sale,
    // with their amounts where they have one.
    m_models[SummaryPage]->setRedFields({QStringLiteral("bqpk"), QStringLiteral("bqpkje"), QStringLiteral("bqdc"),
                                         QStringLiteral("bqdcje"), QStringLiteral("qtck"), QStringLiteral("bqxs"),
                                         QStringLiteral("bqxsje")});
    for (Page page : {PurchasePage, SalesPage}) {
        m_models[page]->setColumns(detailColumns(page));
        m_models[page]->setFooterRows({detailFooters(page)});
    }
    // Only the sales page marks rows whose warranty has ended.
    m_models[SalesPage]->setExpiryField(QStringLiteral("质保日期"));

    // Pages are added in Page order, so the book's index equals the Page value. prepare,
    // BookChange, printPage and exportPage rely on this.
    m_book->addWidget(buildSummaryPage());
    m_book->addWidget(buildDetailPage(PurchasePage));
    m_book->addWidget(buildDetailPage(SalesPage));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_book);

    // The detail dates start at the server's date, as the main window sets them at start-up.
    resetPresets();
}

TFM_JXCHZ::~TFM_JXCHZ() = default;

QDateEdit *TFM_JXCHZ::datePicker(const QString &name)
{
    // Pickers start at the workstation date; resetPresets later moves the detail pickers to the
    // server date.
    auto *edit = new QDateEdit(QDate::currentDate(), this);
    edit->setObjectName(name);
    edit->setCalendarPopup(true);
    edit->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    return edit;
}

QLineEdit *TFM_JXCHZ::lineEdit(const QString &name)
{
    auto *edit = new QLineEdit(this);
    edit->setObjectName(name);
    return edit;
}

QLabel *TFM_JXCHZ::label(const QString &text, const QString &name)
{
    auto *l = new QLabel(text, this);
    // An empty name leaves the object name unset.
    if (!name.isEmpty())
        l->setObjectName(name);
    return l;
}

void TFM_JXCHZ::setUpGrid(Page page, const QString &name)
{
    m_grids[page] = new DataGrid(name, m_models[page], this);
    HighlightCurrentRow::apply(m_grids[page]->view());
}

// Adds query, print, export and close buttons. Only the query button's name is passed in; the
// others get the page number as a suffix, so their names differ across the three pages.
QWidget *TFM_JXCHZ::buttonRow(QWidget *page, Page kind, const QString &queryName, const std::function<void()> &query)
{
    auto *row = new QWidget(page);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    const auto add = [&](const QString &name, const QString &text, const std::function<void()> &pressed) {
        auto *b = new QPushButton(text, row);
        b->setObjectName(name);
        // Without auto-default, Enter in a filter field reaches only that field's returnPressed
        // handler and not a focused button.
        b->setAutoDefault(false);
        connect(b, &QPushButton::clicked, this, pressed);
        layout->addWidget(b);
    };
    add(queryName, QStringLiteral("查 询"), query);
    const QString suffix = QString::number(int(kind));
    add(QStringLiteral("PrintButton") + suffix, QStringLiteral("打  印"), [this] { printPage(); });
    add(QStringLiteral("ExportButton") + suffix, QStringLiteral("导出EXCEL"), [this] { exportPage(); });
    // Close goes through reject, which hides the dialog, so hideEvent resets the presets.
    add(QStringLiteral("CloseButton") + suffix, QStringLiteral("关  闭"), [this] { reject(); });
    layout->addStretch();
    return row;
}

QWidget *TFM_JXCHZ::buildSummaryPage()
{
    auto *page = new QWidget(m_book);
    page->setObjectName(PageNames[SummaryPage]);
    // Filled again by fillWarehouses each time the summary page is shown.
    m_warehouses = new QComboBox(this);
    m_warehouses->setObjectName(QStringLiteral("ComboBox1"));
    m_warehouses->setMinimumContentsLength(12);
    m_from = datePicker(QStringLiteral("DateTimePicker1"));
    m_to = datePicker(QStringLiteral("DateTimePicker2"));
    m_keyword = lineEdit(QStringLiteral("Edit1"));
    // Enter in the keyword field runs the same summary as the query button.
    connect(m_keyword, &QLineEdit::returnPressed, this, [this] { runSummary(); });

    auto *filters = new QHBoxLayout;
    filters->addWidget(label(QStringLiteral("仓库：")));
    filters->addWidget(m_warehouses);
    filters->addWidget(label(QStringLiteral("统计日期:从")));
    filters->addWidget(m_from);
    filters->addWidget(label(QStringLiteral("到")));
    filters->addWidget(m_to);
    filters->addWidget(label(QStringLiteral("关键字：")));
    filters->addWidget(m_keyword);
    filters->addStretch();
    setUpGrid(SummaryPage, QStringLiteral("DBGridEh2"));
    m_grids[SummaryPage]->offerColumnMenu(); // the amounts are shown from there

    auto *layout = new QVBoxLayout(page);
    layout->addLayout(filters);
    layout->addWidget(buttonRow(page, SummaryPage, QStringLiteral("Button1"), [this] { runSummary(); }));
    layout->addWidget(m_grids[SummaryPage], 1);
    return page;
}

QWidget *TFM_JXCHZ::buildDetailPage(Page kind)
{
    const bool purchase = kind == PurchasePage;
    auto *page = new QWidget(m_book);
    page->setObjectName(PageNames[kind]);
    DetailControls &c = m_detail[kind];
    c.from = datePicker(purchase ? QStringLiteral("DateTimePicker3") : QStringLiteral("DateTimePicker5"));
    c.to = datePicker(purchase ? QStringLiteral("DateTimePicker4") : QStringLiteral("DateTimePicker6"));
    // The code and keyword labels are stored because applyPreset and resetPresets change their
    // text. runDetail reads the keyword label to choose an exact partner match.
    c.codeLabel = label(CodeCaption, purchase ? QStringLiteral("Label6") : QStringLiteral("Label11"));
    c.code = lineEdit(purchase ? QStringLiteral("Edit2") : QStringLiteral("Edit5"));
    c.spec = lineEdit(purchase ? QStringLiteral("Edit3") : QStringLiteral("Edit8"));
    c.keywordLabel = label(KeywordCaption, purchase ? QStringLiteral("Label10") : QStringLiteral("Label13"));
    c.keyword = lineEdit(purchase ? QStringLiteral("Edit4") : QStringLiteral("Edit9"));
    // Enter in any of the three text filters runs this page's list.
    for (QLineEdit *edit : {c.code, c.spec, c.keyword})
        connect(edit, &QLineEdit::returnPressed, this, [this, kind] { runDetail(kind); });

    auto *filters = new QHBoxLayout;
    filters->addWidget(label(QStringLiteral("日期:从")));
    filters->addWidget(c.from);
    filters->addWidget(label(QStringLiteral("到")));
    filters->addWidget(c.to);
    filters->addWidget(c.codeLabel);
    filters->addWidget(c.code);
    filters->addWidget(label(QStringLiteral("规格型号：")));
    filters->addWidget(c.spec);
    filters->addWidget(c.keywordLabel);
    filters->addWidget(c.keyword);
    filters->addStretch();
    setUpGrid(kind, purchase ? QStringLiteral("DBGridEh1") : QStringLiteral("DBGridEh3"));

    auto *layout = new QVBoxLayout(page);
    layout->addLayout(filters);
    layout->addWidget(buttonRow(page, kind, purchase ? QStringLiteral("Button2") : QStringLiteral("Button3"),
                                [this, kind] { runDetail(kind); }));
    // The warranty note exists only on the sales page; prepare shows it only when asked to.
    if (!purchase) {
        m_warrantyNote = label(WarrantyNote, QStringLiteral("Label7"));
        m_warrantyNote->setStyleSheet(QStringLiteral("color: red;"));
        layout->addWidget(m_warrantyNote);
    }
    layout->addWidget(m_grids[kind], 1);
    return page;
}

void TFM_JXCHZ::prepare(Page page, const QString &caption, bool warrantyNote)
{
    // Called before exec. The later show event runs BookChange for the page chosen here. It needs
    // m_warrantyNote, which only the sales page creates.
    setWindowTitle(caption);
    m_book->setCurrentIndex(page);
    m_warrantyNote->setVisible(warrantyNote);
}

void TFM_JXCHZ::applyPreset(const MovementDetailPreset &preset)
{
    // Any action other than the purchase detail presets the sales page.
    const bool purchase = preset.action == QLatin1String("A_CGGoDepotMX");
    DetailControls &c = m_detail[purchase ? PurchasePage : SalesPage];
    c.from->setDate(preset.from);
    c.to->setDate(preset.to);
    c.codeLabel->setText(CodeCaption);
    c.code->setText(preset.goodsCode);
    // A partner switches the keyword label to the provider or client caption, so runDetail matches
    // that name exactly. Without a partner, the label and keyword keep what they had.
    if (!preset.partner.isEmpty()) {
        c.keywordLabel->setText(purchase ? ProviderCaption : ClientCaption);
        c.keyword->setText(preset.partner);
    }
}

QDate TFM_JXCHZ::serverDate() const
{
    QDate today = QDate::currentDate();
    // If reading the server date fails inside the guard, the workstation date stays.
    guarded([&] { today = SqlDates::toDate(m_data.ServerDate()); });
    return today;
}

void TFM_JXCHZ::resetPresets()
{
    // The spec fields are left as they are; only dates, code, keyword and the keyword label are
    // reset.
    const QDate today = serverDate();
    for (Page page : {PurchasePage, SalesPage}) {
        DetailControls &c = m_detail[page];
        c.keywordLabel->setText(KeywordCaption);
        c.from->setDate(today);
        c.to->setDate(today);
        c.code->clear();
        c.keyword->clear();
    }
}

WarehouseRights TFM_JXCHZ::rights() const
{
    // Rights are parsed from the session on every query, so a change in the session applies to the
    // next query.
    return WarehouseRights::parse(m_data.session().CurDepotRights);
}

void TFM_JXCHZ::fillWarehouses()
{
    m_warehouses->clear();
    m_warehouses->addItem(AllWarehouses);
    // The operator's warehouses, "number|name"; when they cannot be read the box offers "全部仓库" alone.
    const std::optional<TFM_Data::KeyedItems> items =
        m_data.FillComboFromTable(QStringLiteral("DepotMsg"), {}, QStringLiteral("FNo"), QStringLiteral("FName"));
    if (items) {
        // Stops at the shorter of the two lists, so unequal lengths never index past either one.
        for (int i = 0; i < items->items.size() && i < items->keys.size(); ++i)
            m_warehouses->addItem(items->keys[i] + u'|' + items->items[i]);
    }
    // Index 0 is the 全部仓库 entry added first.
    m_warehouses->setCurrentIndex(0);
}

void TFM_JXCHZ::BookChange()
{
    switch (Page(m_book->currentIndex())) {
    case SummaryPage:
        fillWarehouses();
        // Summary dates go back to the workstation date on every show, while detail dates keep
        // their preset or server date.
        m_from->setDate(QDate::currentDate());
        m_to->setDate(QDate::currentDate());
        break;
    case PurchasePage:
    case SalesPage:
        // A detail page queries at once with its preset or reset filters.
        runDetail(Page(m_book->currentIndex()));
        break;
    }
}

bool TFM_JXCHZ::runList(Page page, const ListQuery &query)
{
    // The busy box closes however the query ends; a failure is told by the error guard, the list
    // keeps the rows it had and the window stays usable for the next query.
    BusyScope busy;
    return guarded([&] {
        query.applyTo(*m_rows[page]);
        m_rows[page]->openKeepingRowsOnFailure();
        // The recorded query is assigned last, so it changes only when the steps before it finish
        // without throwing. A later sort then reruns the last query that got this far.
        m_queries[page] = query;
    });
}

bool TFM_JXCHZ::runSummary()
{
    const QString text = m_warehouses->currentText();
    // A blank box, for example one left empty, is refused with a message, and focus goes back to
    // it.
    if (text.trimmed().isEmpty()) {
        Prompt::instance().inform(NoWarehouseMessage);
        m_warehouses->setFocus();
        return false;
    }
    MovementSummaryFilter filter;
    filter.from = m_from->date();
    filter.to = m_to->date();
    // An item such as "01|Main" gives the warehouse number "01". 全部仓库 leaves it empty, so only the
    // operator's rights limit the warehouses.
    if (text != AllWarehouses)
        filter.warehouseNo = text.section(u'|', 0, 0).trimmed();
    filter.keyword = m_keyword->text();
    filter.rights = rights();
    return runList(SummaryPage, movementSummaryQuery(SqlDialect::of(m_data.ADOConn()), filter));
}

bool TFM_JXCHZ::runDetail(Page page)
{
    const DetailControls &c = m_detail[page];
    DetailFilter filter;
    filter.list = page == PurchasePage ? DetailList::Purchase : DetailList::Sales;
    filter.from = c.from->date();
    filter.to = c.to->date();
    filter.goodsCode = c.code->text();
    filter.spec = c.spec->text();
    filter.keyword = c.keyword->text();
    // The match is exact only while the label shows the partner caption, which only applyPreset
    // sets.
    filter.exactPartner = c.keywordLabel->text() == (page == PurchasePage ? ProviderCaption : ClientCaption);
    filter.rights = rights();
    return runList(page, detailQuery(SqlDialect::of(m_data.ADOConn()), filter));
}

bool TFM_JXCHZ::runPurchaseDetail()
{
    return runDetail(PurchasePage);
}

bool TFM_JXCHZ::runSalesDetail()
{
    return runDetail(SalesPage);
}

std::pair<QDate, QDate> TFM_JXCHZ::pageDates(Page page) const
{
    // The summary uses its own pickers; the detail pages use their DetailControls.
    if (page == SummaryPage)
        return {m_from->date(), m_to->date()};
    return {m_detail[page].from->date(), m_detail[page].to->date()};
}

void TFM_JXCHZ::printPage()
{
    const Page page = Page(m_book->currentIndex());
    const auto [from, to] = pageDates(page);
    // Three header lines: the window title, the workstation's print date with the operator, and
    // the page's date range.
    const QStringList lines{windowTitle(), GridPrint::dateAndOperatorLine(QDate::currentDate(), m_data.session().CurOperName),
                            QStringLiteral("统计日期：从") + SqlDates::dateText(from) + QStringLiteral("到") + SqlDates::dateText(to)};
    GridPrint::previewList(*m_models[page], lines, m_preview);
}

void TFM_JXCHZ::exportPage()
{
    // Exports the current page's grid under that page's fixed name, not the current window title.
    const int page = m_book->currentIndex();
    ExportGrid(m_grids[page], ExportNames[page]);
}

void TFM_JXCHZ::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Spontaneous show events come from the window system, for example restoring a minimized
    // window. Only a show from the program maximizes the window and reloads the page.
    if (event->spontaneous())
        return;
    setWindowState(windowState() | Qt::WindowMaximized);
    BookChange();
}

// FormClose: what the openers preset lives until the window closes.
void TFM_JXCHZ::hideEvent(QHideEvent *event)
{
    QDialog::hideEvent(event);
    // Likewise, only a hide from the program clears the presets; minimizing keeps them.
    if (!event->spontaneous())
        resetPresets();
}
