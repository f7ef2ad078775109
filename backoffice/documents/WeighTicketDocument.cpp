#include "WeighTicketDocument.h"

#include "DocumentEntry.h"
#include "PurchaseRules.h"
#include "SalesRules.h"
#include "common/db/DataSet.h"
#include "common/db/Sql.h"
#include "common/ui/Prompt.h"

namespace WeighTicketDocument {

namespace {

bool onAccount(const WeighTicket &ticket)
{
    return ticket.text(QStringLiteral("JZFangShi")) == QStringLiteral("欠款");
}

// The line of a purchase: the goods code and name as the clerk's goods box would show them.
LineInput purchaseLine(const WeighTicket &ticket)
{
    return {ticket.text(QStringLiteral("PinMing")) + QStringLiteral("(") + ticket.text(QStringLiteral("PM_V")) + QStringLiteral(")"),
            {{QStringLiteral("FDJ"), ticket.number(QStringLiteral("DanJia")).toString()},
             {QStringLiteral("FSL"), ticket.number(QStringLiteral("JingZhong")).toString()}}};
}

// The line of a sale: the goods' stock row in the ticket's warehouse gives its code and cost; the
// stock and cost checks of a typed line are not for a weighed one.
LineInput salesLine(DocumentEntry &entry, const WeighTicket &ticket)
{
    QSqlQuery stock = Sql::exec(entry.header().database(),
                                QStringLiteral("select FIncode, FJQJ from NowDepot_V where FIncode=? and DepotName=?"),
                                {ticket.text(QStringLiteral("PinMing")), ticket.text(QStringLiteral("CangKu"))});
    QString code;
    QVariant cost;
    if (stock.next()) {
        code = stock.value(0).toString();
        cost = stock.value(1).isNull() ? QVariant() : QVariant(Decimal::fromVariant(stock.value(1)).toString());
    }
    stock.finish();
    const QString price = ticket.number(QStringLiteral("DanJia")).toString();
    return {code,
            {{QStringLiteral("FYSDJ"), price},
             {QStringLiteral("FDJ"), price},
             {QStringLiteral("FSL"), ticket.number(QStringLiteral("JingZhong")).toString()},
             {QStringLiteral("FJJ"), cost},
             {QStringLiteral("FZK"), QStringLiteral("100")},
             {QStringLiteral("FDepotNo"), entry.header().text(QStringLiteral("FDepotNO"))}}};
}

} // namespace

bool fill(DocumentEntry &entry, const QString &kind, const WeighTicket &ticket, const Choices &choices)
{
    const bool purchase = kind == WeighTickets::PurchaseKind;
    DataSet &header = entry.header();
    header.setValue(purchase ? QStringLiteral("FProvider") : QStringLiteral("FClientNO"), choices.partner);
    header.setValue(purchase ? QStringLiteral("FDepot") : QStringLiteral("FDepotNO"), choices.warehouse);
    header.setValue(QStringLiteral("FFZR"), choices.responsible);
    if (!purchase)
        header.setValue(QStringLiteral("DJ_Type"), choices.documentType);
    header.setValue(QStringLiteral("FMemo"), WeighTickets::remarkOf(ticket));
    if (!entry.appendLine(purchase ? purchaseLine(ticket) : salesLine(entry, ticket), ticket.number(QStringLiteral("JS_JinE"))))
        return false;

    // What the ticket takes is what is settled: the discount is what it takes less than the line,
    // which holds the printed amount.
    const Decimal lineTotal = entry.lineTotal();
    const Decimal received = ticket.number(QStringLiteral("SF_JinE"));
    const QString cashColumn = purchase ? QStringLiteral("FK_JE") : QStringLiteral("XJ_JE");
    header.setValue(purchase ? QStringLiteral("FYHJE") : QStringLiteral("YH_JE"), (lineTotal - received).toString());
    header.setValue(cashColumn, onAccount(ticket) ? QStringLiteral("0") : received.toString());
    entry.noteTyped(cashColumn);
    const auto rest = purchase ? PurchaseRules::follow(header, lineTotal, true, entry.isReturn())
                               : SalesRules::follow(header, lineTotal, true, entry.isReturn());
    if (!rest) {
        Prompt::instance().inform(purchase ? PurchaseRules::TooMuchPaid : SalesRules::TooMuchReceived);
        return false;
    }
    if (purchase) // the payment agreed with the provider is what is paid for the ticket
        header.setValue(QStringLiteral("Fjd_JinE"), received.toString());
    header.setValue(QStringLiteral("FOld_DH"), ticket.ticketNumber());
    return entry.saveHeader();
}

} // namespace WeighTicketDocument
