#include "WeighTicketImport.h"

#include "JXCPage.h"
#include "TFM_OutFind.h"
#include "WeighTicketDocument.h"
#include "backoffice/core/TFM_Data.h"
#include "common/db/DataSet.h"
#include "common/ui/ErrorGuard.h"
#include "common/ui/KeyedComboBox.h"
#include "common/ui/Prompt.h"

#include <QAction>
#include <QCheckBox>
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

WeighTicketImport::WeighTicketImport(TFM_Data &data, JXCPage &purchase, JXCPage &sales, std::function<QString()> programDir,
                                     QWidget *window)
    : QObject(window)
    , m_data(data)
    , m_purchase(purchase)
    , m_sales(sales)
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
    return fillDocument(kind, ticket);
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

// The key of the item the page's combo shows under the ticket's name; empty when it has none.
QString WeighTicketImport::keyOf(JXCPage &page, const QString &column, const QString &name)
{
    auto *combo = qobject_cast<KeyedComboBox *>(page.fieldFor(column));
    const int at = combo->findText(name);
    return at < 0 ? QString() : combo->keys().value(at);
}

QString WeighTicketImport::firstOf(JXCPage &page, const QString &column)
{
    auto *combo = qobject_cast<QComboBox *>(page.fieldFor(column));
    if (combo->count() == 0)
        return {};
    const auto *keyed = qobject_cast<KeyedComboBox *>(combo);
    return keyed ? keyed->keys().value(0) : combo->itemText(0);
}

// The page's choices for the ticket's names, then the document filled by its rules; the discount
// box shows ticked where the ticket gives a discount.
bool WeighTicketImport::fillDocument(const QString &kind, const WeighTicket &ticket)
{
    const bool purchase = kind == WeighTickets::PurchaseKind;
    JXCPage &page = pageOf(kind);
    WeighTicketDocument::Choices choices;
    choices.partner = keyOf(page, purchase ? QStringLiteral("FProvider") : QStringLiteral("FClientNO"), ticket.text(QStringLiteral("C_Unit")));
    choices.warehouse = keyOf(page, purchase ? QStringLiteral("FDepot") : QStringLiteral("FDepotNO"), ticket.text(QStringLiteral("CangKu")));
    choices.responsible = firstOf(page, QStringLiteral("FFZR"));
    if (!purchase)
        choices.documentType = firstOf(page, QStringLiteral("DJ_Type"));
    const bool filled = WeighTicketDocument::fill(page.entry(), kind, ticket, choices);
    const Decimal discount = page.entry().header().decimal(purchase ? QStringLiteral("FYHJE") : QStringLiteral("YH_JE"));
    if (auto *box = page.findChild<QCheckBox *>(QStringLiteral("CheckBox_YouHui")); box && !discount.isZero() && !box->isChecked())
        box->setChecked(true);
    return filled;
}
