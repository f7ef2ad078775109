/*
 * Runs the opening-balance window as a stack of three pages: stock, receivables and payables. Each
 * page has its own read-only DataSet, grid model, last ListQuery, filter combo and generate
 * button, all held in arrays indexed by Page. Showing the window fills the current page's combo
 * and lists it. The query, generate and enter buttons and a grid double click all act on their own
 * page. Generation and saving go to OpeningBalances inside guarded; a PostingRefused message is
 * kept and warned about only after guarded returns. Entering opens the shared record dialog on the
 * page's DataSet, and the list is read again once the dialog closes.
 */
#include "TFM_ZhangWu_Init.h"

#include "backoffice/core/TFM_Data.h"
#include "common/db/DataSet.h"
#include "common/db/SqlDialect.h"
#include "common/posting/PostingRefused.h"
#include "common/ui/BrowserGridModel.h"
#include "common/ui/DataGrid.h"
#include "common/ui/ErrorGuard.h"
#include "common/ui/HighlightCurrentRow.h"
#include "common/ui/Prompt.h"

#include <QBrush>
#include <QComboBox>
#include <QFont>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QStackedWidget>
#include <QTableView>
#include <QVBoxLayout>

namespace {

// The stock list shows the quantity in red bold, the figure the page is about.
class StockGridModel : public BrowserGridModel
{
public:
    using BrowserGridModel::BrowserGridModel;

    QVariant data(const QModelIndex &index, int role) const override
    {
        // Only the FSL column, matched case-insensitively, answers the foreground and font roles
        // with red and bold; every other column and every other role falls through to the base
        // model.
        if (index.isValid() && (role == Qt::ForegroundRole || role == Qt::FontRole)
            && fieldOf(index.column()).compare(QLatin1String("FSL"), Qt::CaseInsensitive) == 0) {
            if (role == Qt::ForegroundRole)
                return QBrush(Qt::red);
            QFont bold;
            bold.setBold(true);
            return bold;
        }
        return BrowserGridModel::data(index, role);
    }
};

QList<GridColumn> stockColumns()
{
    return {{QStringLiteral("DepotName"), QStringLiteral("仓库"), 90},
            {QStringLiteral("FIncode"), QStringLiteral("编号"), 90},
            {QStringLiteral("FName"), QStringLiteral("商品名称"), 150},
            {QStringLiteral("FGuge"), QStringLiteral("规格型号"), 80},
            {QStringLiteral("FUnit"), QStringLiteral("单位"), 50},
            {QStringLiteral("FJQJ"), QStringLiteral("成本单价"), 80},
            {QStringLiteral("FSL"), QStringLiteral("库存数量"), 80},
            {QStringLiteral("FCBJE"), QStringLiteral("成本金额"), 90}};
}

// One footer row: a caption under DepotName, the row count under FIncode, and totals of the
// quantity and cost amount columns.
QList<GridFooter> stockFooters()
{
    return {{QStringLiteral("DepotName"), GridFooter::Kind::Text, QStringLiteral("合计：")},
            {QStringLiteral("FIncode"), GridFooter::Kind::Count, {}},
            {QStringLiteral("FSL"), GridFooter::Kind::Sum, {}},
            {QStringLiteral("FCBJE"), GridFooter::Kind::Sum, {}}};
}

} // namespace

// Indexed by Page; enter also puts the page's caption on the record dialog.
const std::array<QString, 3> TFM_ZhangWu_Init::Captions = {QStringLiteral("期初数据录入-【期初库存录入】"),
                                                          QStringLiteral("期初数据录入-【期初应收账录入】"),
                                                          QStringLiteral("期初数据录入-【期初应付账录入】")};

TFM_ZhangWu_Init::TFM_ZhangWu_Init(TFM_Data &data, QWidget *parent)
    : QDialog(parent)
    , m_data(data)
    , m_book(new QStackedWidget(this))
    , m_dialog(new TFM_ZhangWu_InitInsert(data, this))
{
    setObjectName(QStringLiteral("FM_ZhangWu_Init"));
    setWindowTitle(QStringLiteral("期初数据录入"));
    resize(900, 560);
    m_book->setObjectName(QStringLiteral("Book"));
    // Pages 0 to 2 match the Page enum, so every per-page array and the stack share one index.
    for (int page = 0; page < 3; ++page) {
        m_rows[page] = new DataSet(data.ADOConn(), this);
        m_rows[page]->setReadOnly(true);
        m_models[page] = page == StockPage ? new StockGridModel(m_rows[page], this) : new BrowserGridModel(m_rows[page], this);
        // A header click runs the page's last stored query again, ordered by the clicked field, so
        // the filter in force stays as it was.
        m_models[page]->setSorter([this, page](const QString &field, bool ascending) {
            runList(Page(page), m_queries[page].orderedBy(field, ascending));
        });
    }
    m_models[StockPage]->setColumns(stockColumns());
    m_models[StockPage]->setFooterRows({stockFooters()});
    // Both ledger pages show the partner column named by ledgerInfo, the amount FJE and the memo,
    // with a footer that totals FJE.
    for (Page page : {ReceivablePage, PayablePage}) {
        const bool receivable = page == ReceivablePage;
        const QString unit = ledgerInfoColumn(page);
        m_models[page]->setColumns({{unit, receivable ? QStringLiteral("客户名称") : QStringLiteral("供应商名称"), 180},
                                    {QStringLiteral("FJE"), receivable ? QStringLiteral("应收金额") : QStringLiteral("应付金额"), 100},
                                    {QStringLiteral("FMemo"), QStringLiteral("摘要"), 220}});
        m_models[page]->setFooterRows({{{unit, GridFooter::Kind::Text, QStringLiteral("应收合计：")},
                                        {QStringLiteral("FJE"), GridFooter::Kind::Sum, {}}}});
    }
    // Added in enum order, so the stack's index equals the Page value that prepare sets and
    // PreparePage reads back.
    for (Page page : {StockPage, ReceivablePage, PayablePage})
        m_book->addWidget(buildPage(page));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_book);
}

TFM_ZhangWu_Init::~TFM_ZhangWu_Init() = default;

QString TFM_ZhangWu_Init::ledgerInfoColumn(Page page)
{
    return OpeningBalances::ledgerInfo(ledgerOf(page)).partnerColumn;
}

OpeningBalances::Ledger TFM_ZhangWu_Init::ledgerOf(Page page)
{
    return page == PayablePage ? OpeningBalances::Ledger::Payable : OpeningBalances::Ledger::Receivable;
}

QWidget *TFM_ZhangWu_Init::buildPage(Page kind)
{
    // Object names carry the page number; on the receivables page, for example, they become
    // ComboBox1 and QueryButton1.
    const QString suffix = QString::number(int(kind));
    auto *page = new QWidget(m_book);
    page->setObjectName(QStringLiteral("Page") + suffix);
    auto *combo = new QComboBox(page);
    combo->setObjectName(QStringLiteral("ComboBox") + suffix);
    combo->setMinimumContentsLength(16);
    m_combos[kind] = combo;

    auto *filters = new QHBoxLayout;
    static const std::array<QString, 3> comboCaptions = {QStringLiteral("初始仓库："), QStringLiteral("初始客户："),
                                                         QStringLiteral("初始供应商：")};
    filters->addWidget(new QLabel(comboCaptions[kind], page));
    filters->addWidget(combo);
    // Only the stock page has a keyword box, and Return in it lists the stock at once.
    if (kind == StockPage) {
        m_keyword = new QLineEdit(page);
        m_keyword->setObjectName(QStringLiteral("KeywordEdit"));
        connect(m_keyword, &QLineEdit::returnPressed, this, [this] { query(StockPage); });
        filters->addWidget(new QLabel(QStringLiteral("检索条件："), page));
        filters->addWidget(m_keyword);
    }
    filters->addStretch();

    auto *buttons = new QHBoxLayout;
    const auto add = [&](const QString &name, const QString &text, const std::function<void()> &pressed) {
        auto *b = new QPushButton(text, page);
        b->setObjectName(name + suffix);
        // Auto-default is off so that Return typed in an edit box is not taken by one of these
        // buttons.
        b->setAutoDefault(false);
        connect(b, &QPushButton::clicked, this, pressed);
        buttons->addWidget(b);
        return b;
    };
    static const std::array<QString, 3> generateCaptions = {QStringLiteral("生成初始库存表"), QStringLiteral("生成初始应收"),
                                                            QStringLiteral("生成初始应付")};
    static const std::array<QString, 3> enterCaptions = {QStringLiteral("录入库存"), QStringLiteral("录入应收"),
                                                         QStringLiteral("录入应付")};
    m_generateButtons[kind] = add(QStringLiteral("GenerateButton"), generateCaptions[kind], [this, kind] { generate(kind); });
    add(QStringLiteral("QueryButton"), QStringLiteral("查  询"), [this, kind] { query(kind); });
    add(QStringLiteral("EnterButton"), enterCaptions[kind], [this, kind] { enter(kind); });
    add(QStringLiteral("CloseButton"), QStringLiteral("关  闭"), [this] { reject(); });
    buttons->addStretch();

    static const std::array<QString, 3> gridNames = {QStringLiteral("DBGridEh1"), QStringLiteral("DBGridEh2"),
                                                     QStringLiteral("DBGridEh3")};
    m_grids[kind] = new DataGrid(gridNames[kind], m_models[kind], page);
    HighlightCurrentRow::apply(m_grids[kind]->view());
    // A double click on a row opens the record dialog, just as the enter button does.
    connect(m_grids[kind]->view(), &QTableView::doubleClicked, this, [this, kind] { enter(kind); });

    auto *layout = new QVBoxLayout(page);
    layout->addLayout(filters);
    layout->addLayout(buttons);
    layout->addWidget(m_grids[kind], 1);
    return page;
}

void TFM_ZhangWu_Init::prepare(Page page)
{
    // Sets the caption and page only; the combo and the list are filled by PreparePage when the
    // window shows.
    setWindowTitle(Captions[page]);
    m_book->setCurrentIndex(page);
}

void TFM_ZhangWu_Init::showEvent(QShowEvent *event)
{
    // Runs before the base event, so the page is refilled every time the window is shown, not only
    // the first time.
    PreparePage();
    QDialog::showEvent(event);
}

void TFM_ZhangWu_Init::fillUnits(Page page)
{
    QComboBox *combo = m_combos[page];
    combo->clear();
    const OpeningBalances::LedgerInfo &info = OpeningBalances::ledgerInfo(ledgerOf(page));
    const Lookups::Where units{info.unitFilter, {}};
    // Trading units are not warehouses: the operator's warehouse rights do not thin them out.
    guarded([&] {
        QStringList lines = Lookups::listKeyName(m_data.ADOConn(), info.unitTable, QStringLiteral("FNo"), units,
                                                 QStringLiteral("FName"), WarehouseRights::fullRights(), false);
        lines.sort();
        combo->addItems(lines);
    });
    // The all item is added after the sort so it stays last; selecting it makes chosenKey empty,
    // so the first listing covers every partner.
    combo->addItem(page == ReceivablePage ? AllClients : AllProviders);
    combo->setCurrentIndex(combo->count() - 1);
    QHash<QString, QString> names;
    // Code-to-name pairs, with codes trimmed, are taken up to the shorter of the two lists and
    // handed to the model for the partner column.
    if (const auto pick = m_data.FillGridPickList(info.unitTable, units, QStringLiteral("FNo"), QStringLiteral("FName"))) {
        for (int i = 0; i < pick->keys.size() && i < pick->items.size(); ++i)
            names.insert(pick->keys[i].trimmed(), pick->items[i]);
    }
    m_models[page]->setNames(info.partnerColumn, names);
}

void TFM_ZhangWu_Init::PreparePage()
{
    const Page page = Page(m_book->currentIndex());
    if (page == StockPage) {
        m_combos[page]->clear();
        // In the order of their numbers, so the first warehouse is the same on every engine.
        guarded([&] {
            QStringList lines = m_data.ListKeyName(QStringLiteral("DepotMsg"), QStringLiteral("FNo"), {}, QStringLiteral("FName"));
            lines.sort();
            m_combos[page]->addItems(lines);
        });
        // The first warehouse is selected. With no warehouses the index is -1, chosenKey is empty
        // and query lists nothing.
        m_combos[page]->setCurrentIndex(m_combos[page]->count() > 0 ? 0 : -1);
    } else {
        fillUnits(page);
    }
    // The list is read right after the combo is set, so the grid matches its choice.
    query(page);
}

QString TFM_ZhangWu_Init::chosenKey(Page page) const
{
    const QString text = m_combos[page]->currentText();
    if (text == AllClients || text == AllProviders)
        return {};
    // The key is the text before the first '|', trimmed: "01 | Main" gives "01". Both all items
    // give an empty key.
    return text.section(u'|', 0, 0).trimmed();
}

bool TFM_ZhangWu_Init::runList(Page page, const ListQuery &query)
{
    return guarded([&] {
        // m_queries is assigned only after open returns, so a query that fails leaves the sorter
        // on the last list that did open.
        query.applyTo(*m_rows[page]);
        m_rows[page]->open();
        m_queries[page] = query;
    });
}

bool TFM_ZhangWu_Init::query(Page page)
{
    if (page == StockPage) {
        const QString warehouse = chosenKey(page);
        // With no warehouse chosen, query returns false without running anything, and relist then
        // does not try to locate a row.
        if (warehouse.isEmpty())
            return false;
        return runList(page, OpeningBalances::stockQuery(SqlDialect::of(m_data.ADOConn()), warehouse, m_keyword->text()));
    }
    // The ledger pages pass the all item's empty key straight on.
    return runList(page, OpeningBalances::ledgerQuery(ledgerOf(page), chosenKey(page)));
}

void TFM_ZhangWu_Init::generate(Page page)
{
    const QString key = chosenKey(page);
    // Only the stock page insists on a unit; ledger generation runs even with the all item's empty
    // key.
    if (page == StockPage && key.isEmpty()) {
        Prompt::instance().inform(NoWarehouseMessage);
        return;
    }
    // The button stays disabled until the list has been read again after the run.
    m_generateButtons[page]->setEnabled(false);
    query(page);
    const Session &session = m_data.session();
    QString refusal;
    // A refused posting is caught inside the guarded block and only its message is kept; any other
    // failure is left to guarded.
    guarded([&] {
        try {
            if (page == StockPage)
                OpeningBalances::generateStock(m_data.ADOConn(), key, session.CurOperName);
            else
                OpeningBalances::generateLedger(m_data.ADOConn(), ledgerOf(page), key, session.CurOperName,
                                                session.CurPosID, session.CurQiJian);
        } catch (const PostingRefused &refused) {
            refusal = refused.message();
        }
    });
    // Said once the transaction has ended.
    if (!refusal.isEmpty())
        Prompt::instance().warn(refusal);
    // Read again so the list shows the outcome, including after a refusal.
    query(page);
    m_generateButtons[page]->setEnabled(true);
}

bool TFM_ZhangWu_Init::save(TFM_ZhangWu_InitInsert::Page page)
{
    // The record dialog moves this page's cursor, so the current row here is the one shown in the
    // dialog.
    const DataSet &rows = *m_rows[page];
    const QString operatorName = m_data.session().CurOperName;
    QString refusal;
    const bool ran = guarded([&] {
        try {
            // Stock rows are saved under warehouse and item code; ledger rows are saved by their
            // id.
            if (page == TFM_ZhangWu_InitInsert::StockPage)
                OpeningBalances::saveStock(m_data.ADOConn(),
                                           {rows.text(QStringLiteral("FDepotNo")), rows.text(QStringLiteral("FIncode")),
                                            m_dialog->cost(), m_dialog->quantity()},
                                           operatorName);
            else
                OpeningBalances::saveLedger(m_data.ADOConn(), ledgerOf(Page(page)), rows.value(QStringLiteral("id")).toLongLong(),
                                            m_dialog->amount(), m_dialog->memo(), operatorName);
        } catch (const PostingRefused &refused) {
            refusal = refused.message();
        }
    });
    // A refusal is warned about and counts as a failed save, so the dialog stays on the row.
    if (!refusal.isEmpty()) {
        Prompt::instance().warn(refusal);
        return false;
    }
    // Without a refusal, the result is whatever guarded reported.
    return ran;
}

void TFM_ZhangWu_Init::relist(Page page, qint64 id)
{
    // The cursor is put back on the saved row only when the list was read again.
    if (query(page))
        m_rows[page]->locate(QStringLiteral("id"), id);
}

void TFM_ZhangWu_Init::enter(Page page)
{
    DataSet &rows = *m_rows[page];
    // With no open list or no rows, the dialog does not open.
    if (!rows.isOpen() || rows.isEmpty())
        return;
    m_dialog->setWindowTitle(Captions[page]);
    // The dialog's page index is this Page value. The save and relist callbacks work on this
    // window's rows.
    m_dialog->openOn(TFM_ZhangWu_InitInsert::Page(page), rows,
                     [this](TFM_ZhangWu_InitInsert::Page p) { return save(p); },
                     [this](TFM_ZhangWu_InitInsert::Page p, qint64 id) { relist(Page(p), id); });
    // Modal. The dialog's navigation moves the rows' cursor, so the row that is current on close
    // is the one relisted.
    m_dialog->exec();
    // On close, the list is read again and the cursor returns to the current row's id.
    if (rows.currentRow() >= 0)
        relist(page, rows.value(QStringLiteral("id")).toLongLong());
}
