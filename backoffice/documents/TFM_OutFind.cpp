/*
 * Lists weighbridge tickets in a modal dialog and hands the chosen one to WeighTicketImport. The
 * constructor builds one page of a stacked widget with a list area and a button row. showList
 * swaps in a new dataset and grid each time a list is read. LoadWeighTickets first clears the
 * list, then opens the weighbridge connection, reads the tickets of the PickCaller kind and shows
 * them. A double click imports the current ticket and closes the dialog, while confirmAudit
 * imports, audits and rereads the list.
 */
#include "TFM_OutFind.h"

#include "WeighTicketImport.h"
#include "WeighTickets.h"
#include "common/db/DataSet.h"
#include "common/db/GridModel.h"
#include "common/ui/DataGrid.h"
#include "common/ui/ErrorGuard.h"
#include "common/ui/Prompt.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QStackedWidget>
#include <QTableView>
#include <QVBoxLayout>

namespace {

QList<GridColumn> ticketColumns()
{
    // Field names pair with captions in display order; captions are UTF-8 literals, field names
    // Latin-1.
    const std::pair<const char *, const char *> columns[] = {
        {"FType", "单据类型"}, {"JZFangShi", "结算方式"}, {"DH", "过磅单号"},   {"C_Unit", "往来单位"},
        {"GB_Date", "进厂时间"}, {"TP_Date", "出厂时间"}, {"CheHao", "运输车号"}, {"C_Name", "运输人"},
        {"PM_V", "货品名称"},  {"MaoZhong", "毛重"},     {"PiZhong", "皮重"},     {"JingZhong", "净重"},
        {"DanJia", "单价"},     {"JS_JinE", "金额"},      {"SF_JinE", "实收金额"}, {"GB_Ren", "过磅人"}};
    QList<GridColumn> result;
    for (const auto &[field, caption] : columns)
        result.append({QString::fromLatin1(field), QString::fromUtf8(caption)});
    return result;
}

QList<GridFooter> ticketFooter()
{
    using K = GridFooter::Kind;
    // The footer labels the first column, counts ticket numbers and sums gross weight, net weight,
    // amount and amount received; tare, price and the other columns get no footer.
    return {{QStringLiteral("FType"), K::Text, QStringLiteral("单据数量")},
            {QStringLiteral("DH"), K::Count, {}},
            {QStringLiteral("MaoZhong"), K::Sum, {}},
            {QStringLiteral("JingZhong"), K::Sum, {}},
            {QStringLiteral("JS_JinE"), K::Sum, {}},
            {QStringLiteral("SF_JinE"), K::Sum, {}}};
}

} // namespace

TFM_OutFind::TFM_OutFind(WeighTicketImport &import, QWidget *parent)
    : QDialog(parent)
    , m_import(import)
    , m_book(new QStackedWidget(this))
{
    setObjectName(QStringLiteral("FM_OutFind"));
    setWindowTitle(QStringLiteral("过磅单查询"));
    setModal(true);
    resize(900, 500);
    m_book->setObjectName(QStringLiteral("Book"));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_book);

    auto *page = new QWidget(m_book);
    auto *column = new QVBoxLayout(page);
    m_listArea = new QVBoxLayout;
    column->addLayout(m_listArea, 1);
    auto *buttons = new QHBoxLayout;
    // The lambda captures page and buttons by reference, so it is only called inside the
    // constructor.
    const auto button = [&](const QString &caption, const QString &name, const std::function<void()> &pressed) {
        auto *b = new QPushButton(caption, page);
        b->setObjectName(name);
        // Without this, a focused button in the dialog would become the default and take the Enter
        // key.
        b->setAutoDefault(false);
        buttons->addWidget(b);
        connect(b, &QPushButton::clicked, this, [pressed] { guarded(pressed); });
    };
    buttons->addStretch();
    button(QStringLiteral("刷  新"), QStringLiteral("RefreshButton"), [this] { LoadWeighTickets(); });
    button(QStringLiteral("确认审核"), QStringLiteral("ConfirmAuditButton"), [this] { confirmAudit(); });
    button(QStringLiteral("打  印"), QStringLiteral("PrintButton"),
           [] { Prompt::instance().inform(Prompt::notProvidedMessage(QStringLiteral("过磅单打印"))); });
    button(QStringLiteral("关  闭"), QStringLiteral("CloseButton"), [this] { reject(); });
    column->addLayout(buttons);
    m_book->addWidget(page);
    m_book->setCurrentIndex(0);
    // An empty dataset on a default database, so m_list and m_grid are set before the first
    // reading.
    showList(new DataSet(QSqlDatabase(), this));
}

TFM_OutFind::~TFM_OutFind()
{
    // The grid goes before the list it shows, as in showList.
    delete m_grid;
    delete m_list;
    if (QSqlDatabase::contains(WeighTickets::ConnectionName))
        QSqlDatabase::removeDatabase(WeighTickets::ConnectionName);
}

// The list lives on the weighbridge connection only while it is read: it is read whole and
// shown after the connection has closed again.
void TFM_OutFind::showList(DataSet *list)
{
    // Each call replaces both the old grid and the old list, grid first.
    delete m_grid;
    delete m_list;
    m_list = list;
    m_list->setObjectName(QStringLiteral("ADO_OutFind"));
    auto *model = new GridModel(m_list);
    model->setColumns(ticketColumns());
    model->setFooterRows({ticketFooter()});
    m_grid = new DataGrid(QStringLiteral("DBGridEh1"), model, m_book->widget(0));
    m_listArea->addWidget(m_grid);
    // The double-click connection belongs to this grid, so every new grid is connected again.
    connect(m_grid->view(), &QAbstractItemView::doubleClicked, this, [this] { guarded([this] { ImportWeighTicket(); }); });
}

bool TFM_OutFind::LoadWeighTickets()
{
    // An empty list replaces the last one before the connection is tried.
    showList(new DataSet(QSqlDatabase(), this)); // nothing of the last reading stays on a failure
    try {
        const auto connection = m_import.connect();
        auto *list = new DataSet(connection->database(), this);
        showList(list);
        WeighTickets::openTickets(*list, m_import.storeDatabase(), PickCaller);
    } catch (const WeighTickets::Unreachable &) {
        // On an unreachable weighbridge the list read so far is replaced by an empty one, and the
        // user is told once.
        showList(new DataSet(QSqlDatabase(), this));
        Prompt::instance().inform(WeighTickets::ConnectionFailed);
        return false;
    }
    return true;
}

void TFM_OutFind::ImportWeighTicket()
{
    // An empty list gives no current ticket; nothing is imported and the dialog stays open.
    const auto ticket = WeighTicket::current(*m_list);
    if (!ticket)
        return;
    m_import.importTicket(PickCaller, *ticket);
    accept();
}

void TFM_OutFind::confirmAudit()
{
    const auto ticket = WeighTicket::current(*m_list);
    if (!ticket)
        return;
    m_import.importAndAudit(PickCaller, *ticket);
    // The list is read again after the import and audit.
    LoadWeighTickets();
}
