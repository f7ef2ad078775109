#include "WeighTicketImport.h"

#include "JXCPage.h"
#include "PurchasePage.h"
#include "SalesPage.h"
#include "TFM_OutFind.h"
#include "backoffice/core/TFM_Data.h"
#include "common/db/DataSet.h"
#include "common/db/Sql.h"
#include "common/ui/ErrorGuard.h"
#include "common/ui/KeyedComboBox.h"
#include "common/ui/Prompt.h"

#include <QAction>
#include <QCheckBox>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QStackedWidget>
#include <QToolButton>

namespace {

const QString ActionName = QStringLiteral("WeighTicketAction");

QPushButton *pageButton(JXCPage &page, const char *name)
{
    return page.findChild<QPushButton *>(QLatin1String(name));
}

// "调地磅单" is an item of the page's second ">" menu, after the movement detail.
void addMenuItem(JXCPage &page, const std::function<void()> &pressed)
{
    auto *more = page.findChild<QToolButton *>(QStringLiteral("MoreButton2"));
    QAction *item = more->menu()->addAction(QStringLiteral("调地磅单"));
    item->setObjectName(ActionName);
    QObject::connect(item, &QAction::triggered, &page, [pressed] { guarded(pressed); });
}

} // namespace

WeighTicketImport::WeighTicketImport(TFM_Data &data, JXCPage &purchase, PurchasePage &purchaseRules, JXCPage &sales,
                                     SalesPage &salesRules, std::function<QString()> programDir, QWidget *window)
    : QObject(window)
    , m_data(data)
    , m_purchase(purchase)
    , m_purchaseRules(purchaseRules)
    , m_sales(sales)
    , m_salesRules(salesRules)
    , m_programDir(std::move(programDir))
    , m_window(new TFM_OutFind(*this, window))
{
    addMenuItem(purchase, [this] { openTickets(WeighTickets::PurchaseKind); });
    addMenuItem(sales, [this] { openTickets(WeighTickets::SalesKind); });
    showButtons();
}

bool WeighTicketImport::configured() const
{
    return !m_data.session().OutDbConStr.trimmed().isEmpty();
}

void WeighTicketImport::showButtons()
{
    for (JXCPage *page : {&m_purchase, &m_sales})
        page->findChild<QAction *>(ActionName)->setVisible(configured());
}

QSqlDatabase WeighTicketImport::storeDatabase() const
{
    return m_data.ADOConn();
}

std::unique_ptr<WeighTickets::Connection> WeighTicketImport::connect() const
{
    return std::make_unique<WeighTickets::Connection>(m_data.session().OutDbConStr, m_programDir());
}

void WeighTicketImport::openTickets(const QString &kind)
{
    if (!configured())
        return;
    m_window->setWindowTitle(QStringLiteral("过磅单查询"));
    m_window->Book()->setCurrentIndex(0);
    m_window->PickCaller = kind;
    // A weighbridge that cannot be reached is told once; the document stays as it was.
    if (!m_window->LoadWeighTickets())
        return;
    m_window->exec();
}

JXCPage &WeighTicketImport::pageOf(const QString &kind) const
{
    return kind == WeighTickets::PurchaseKind ? m_purchase : m_sales;
}

bool WeighTicketImport::importTicket(const QString &kind, const WeighTicket &ticket)
{
    DocumentEntry &entry = pageOf(kind).entry();
    // A document takes one ticket: one that holds a 原始单号 already would lose it.
    if (!entry.isEditable() || !entry.header().text(QStringLiteral("FOld_DH")).trimmed().isEmpty()) {
        Prompt::instance().inform(NoNewDocument);
        return false;
    }
    // A ticket weighs goods received or issued: a return would post it with the wrong sign.
    if (entry.isReturn()) {
        Prompt::instance().inform(ReturnRefused);
        return false;
    }
    if (WeighTickets::isImported(m_data.ADOConn(), kind, ticket.ticketNumber())) {
        Prompt::instance().inform(AlreadyImported);
        return false;
    }
    return kind == WeighTickets::PurchaseKind ? importPurchase(ticket) : importSales(ticket);
}

void WeighTicketImport::importAndAudit(const QString &kind, const WeighTicket &ticket)
{
    JXCPage &page = pageOf(kind);
    DocumentEntry &entry = page.entry();
    // Always a new document of its own: "新 单" settles the one shown first, as the clerk's would.
    pageButton(page, "NewButton")->click();
    if (!entry.isEditable() || !entry.number().isEmpty()) {
        // The document shown stays (the clerk kept it, or the page shows documents read-only).
        Prompt::instance().inform(NoNewDocument);
        return;
    }
    if (!importTicket(kind, ticket))
        return;
    pageButton(page, "AuditButton")->click();
}

void WeighTicketImport::documentAudited(DocumentEntry &entry)
{
    const DocPage page = entry.kind().page;
    if (!configured() || (page != DocPage::Purchase && page != DocPage::Sales) || !entry.isAudited())
        return;
    const QString number = entry.header().text(QStringLiteral("FOld_DH"));
    if (number.trimmed().isEmpty())
        return;
    try {
        const auto connection = connect();
        WeighTickets::settle(connection->database(), number);
    } catch (const WeighTickets::Unreachable &) {
        Prompt::instance().inform(WeighTickets::ConnectionFailed);
    }
}

void WeighTicketImport::chooseByName(JXCPage &page, const QString &column, const QString &name)
{
    auto *combo = qobject_cast<KeyedComboBox *>(page.fieldFor(column));
    const int at = combo->findText(name);
    page.entry().header().setValue(column, at < 0 ? QString() : combo->keys().value(at));
}

void WeighTicketImport::chooseFirst(JXCPage &page, const QString &column)
{
    auto *combo = qobject_cast<QComboBox *>(page.fieldFor(column));
    if (combo->count() == 0)
        return;
    const auto *keyed = qobject_cast<KeyedComboBox *>(combo);
    page.entry().header().setValue(column, keyed ? keyed->keys().value(0) : combo->itemText(0));
}

// The discount box is ticked where the ticket gives a discount, as the clerk would tick it.
void WeighTicketImport::setDiscount(JXCPage &page, const QString &column, const Decimal &discount)
{
    if (auto *box = page.findChild<QCheckBox *>(QStringLiteral("CheckBox_YouHui")))
        box->setChecked(!discount.isZero());
    page.entry().header().setValue(column, discount.toString());
}

// The provider, warehouse and first responsible person, the ticket's number, amount and remark;
// the line through "+"; the payment split as when the cash is left.
bool WeighTicketImport::importPurchase(const WeighTicket &ticket)
{
    JXCPage &page = m_purchase;
    DataSet &header = page.entry().header();
    chooseByName(page, QStringLiteral("FProvider"), ticket.text(QStringLiteral("C_Unit")));
    chooseByName(page, QStringLiteral("FDepot"), ticket.text(QStringLiteral("CangKu")));
    chooseFirst(page, QStringLiteral("FFZR"));
    header.setValue(QStringLiteral("FOld_DH"), ticket.ticketNumber());
    const Decimal amount = ticket.number(QStringLiteral("JS_JinE"));
    const Decimal received = ticket.number(QStringLiteral("SF_JinE"));
    // The payment agreed with the provider is what is paid for the ticket: its amount less its
    // discount, which cash and on account together then make up.
    header.setValue(QStringLiteral("Fjd_JinE"), received.toString());
    header.setValue(QStringLiteral("FMemo"), WeighTickets::remarkOf(ticket));
    setDiscount(page, QStringLiteral("FYHJE"), amount - received);

    page.lineEdit(LineRole::Goods)->setText(ticket.text(QStringLiteral("PinMing")) + QStringLiteral("(")
                                            + ticket.text(QStringLiteral("PM_V")) + QStringLiteral(")"));
    page.lineEdit(LineRole::Price)->setText(ticket.number(QStringLiteral("DanJia")).toString());
    page.lineEdit(LineRole::Quantity)->setText(ticket.number(QStringLiteral("JingZhong")).toString());
    const int lines = page.entry().lines().rowCount();
    pageButton(page, "AppendButton")->click();
    if (page.entry().lines().rowCount() == lines)
        return false; // the line was refused, and told why
    // A ticket on account pays nothing in cash.
    const bool onAccount = ticket.text(QStringLiteral("JZFangShi")) == QStringLiteral("欠款");
    header.setValue(QStringLiteral("FK_JE"), onAccount ? QStringLiteral("0") : received.toString());
    return m_purchaseRules.splitPayment();
}

// The client, warehouse, first responsible person and document type, the ticket's number and
// remark; the line of the goods' stock row in the ticket's warehouse, appended as it is (the stock
// and cost checks of "+" are for typed lines); the discount and the payment split.
bool WeighTicketImport::importSales(const WeighTicket &ticket)
{
    JXCPage &page = m_sales;
    DocumentEntry &entry = page.entry();
    DataSet &header = entry.header();
    const QString warehouseName = ticket.text(QStringLiteral("CangKu"));
    chooseByName(page, QStringLiteral("FClientNO"), ticket.text(QStringLiteral("C_Unit")));
    chooseByName(page, QStringLiteral("FDepotNO"), warehouseName);
    chooseFirst(page, QStringLiteral("FFZR"));
    chooseFirst(page, QStringLiteral("DJ_Type"));
    header.setValue(QStringLiteral("FOld_DH"), ticket.ticketNumber());
    header.setValue(QStringLiteral("FMemo"), WeighTickets::remarkOf(ticket));

    QSqlQuery stock = Sql::exec(m_data.ADOConn(), QStringLiteral("select FIncode, FJQJ from NowDepot_V where FIncode=? and DepotName=?"),
                                {ticket.text(QStringLiteral("PinMing")), warehouseName});
    QString code;
    QVariant cost;
    if (stock.next()) {
        code = stock.value(0).toString();
        cost = stock.value(1).isNull() ? QVariant() : QVariant(Decimal::fromVariant(stock.value(1)).toString());
    }
    stock.finish();
    const QString price = ticket.number(QStringLiteral("DanJia")).toString();
    const LineInput line{code,
                         {{QStringLiteral("FYSDJ"), price},
                          {QStringLiteral("FDJ"), price},
                          {QStringLiteral("FSL"), ticket.number(QStringLiteral("JingZhong")).toString()},
                          {QStringLiteral("FJJ"), cost},
                          {QStringLiteral("FZK"), QStringLiteral("100")},
                          {QStringLiteral("FDepotNo"), header.text(QStringLiteral("FDepotNO"))}}};
    if (!entry.appendLine(line))
        return false;

    // The line total is the ticket's amount; what the ticket takes less is the discount, a
    // tender of its own, so it is counted once.
    const Decimal received = ticket.number(QStringLiteral("SF_JinE"));
    setDiscount(page, QStringLiteral("YH_JE"), ticket.number(QStringLiteral("JS_JinE")) - received);
    const bool onAccount = ticket.text(QStringLiteral("JZFangShi")) == QStringLiteral("欠款");
    header.setValue(QStringLiteral("XJ_JE"), onAccount ? QStringLiteral("0") : received.toString());
    return m_salesRules.splitPayment();
}
