#pragma once

#include "common/db/Sql.h"
#include "common/db/TransactionGuard.h"
#include "pos/core/CheckoutBill.h"
#include "pos/core/TillSettlement.h"
#include "tests/support/RecordingPrompt.h"

#include <QSqlDatabase>
#include <QStringList>

// What the action sequences over the till's checkouts share.

// Another workstation of the same shift voids the open bill, or settles it in cash for the sum of
// its lines, while a checkout may still hold it; what it did.
inline QString anotherWorkstationTakes(QSqlDatabase other, const QString &bill, bool voidIt, const QString &period)
{
    if (bill.isEmpty())
        return QStringLiteral("another workstation finds no bill");
    if (voidIt) {
        TransactionGuard tx(other);
        if (Sql::execAffected(other, "delete from XS_OutDepot_M where DH=? and isFlag=0", {bill}) == 1)
            Sql::exec(other, "delete from XS_OutDepot_D where DH=?", {bill});
        tx.commit();
        return QStringLiteral("another workstation voids ") + bill;
    }
    const Decimal total = Decimal::fromVariant(Sql::scalar(other, "select sum(FJE) from XS_OutDepot_D where DH=?", {bill}));
    SettlementRequest request;
    request.number = bill;
    request.isReturn = total.isNegative();
    request.amounts.receivable = request.amounts.due = request.amounts.cash = request.amounts.tendered = total;
    SettlementContext context;
    context.period = period;
    context.operatorName = QStringLiteral("李四");
    const TillSettlement::Outcome outcome = TillSettlement(other, other, context).run(request);
    return QStringLiteral("another workstation settles %1 for %2: %3").arg(bill, total.toString(), outcome.messages.join(u' '));
}

// What an action sequence checks a checkout shows after every step: nothing said inside a
// transaction, no line edit left half done, and, while its bill is still open and no payment
// dialog stands over it, the amount box the sum of the lines (0 for none) and the lines the store
// holds. The prompt's messages are taken. Empty when all holds.
inline QString checkoutShowsTheBill(CheckoutBill &bill, const QString &amountShown, RecordingPrompt &prompt, QSqlDatabase db,
                                    bool paying, QStringList wrong = {})
{
    const auto quoted = [](const QString &text) { return u'\'' + text + u'\''; };
    for (const RecordingPrompt::Message &m : std::as_const(prompt.messages)) {
        if (m.insideTransaction)
            wrong << QStringLiteral("said inside a transaction: ") + m.text;
    }
    prompt.messages.clear();
    if (bill.lines().isEditing())
        wrong << QStringLiteral("a line edit is left pending: ") + bill.lines().text(QStringLiteral("FSL"));
    if (paying || bill.billNo().isEmpty())
        return wrong.join(u'\n');
    const bool open = Sql::scalar(db, "select count(*) from XS_OutDepot_M where DH=? and isFlag=0", {bill.billNo()}).toInt() == 1;
    if (open) {
        const Decimal lines = bill.lines().sum(QStringLiteral("FJE"));
        const Decimal stored = Decimal::fromVariant(Sql::scalar(db, "select sum(FJE) from XS_OutDepot_D where DH=?", {bill.billNo()}));
        const int storedLines = Sql::scalar(db, "select count(*) from XS_OutDepot_D where DH=?", {bill.billNo()}).toInt();
        if (amountShown != lines.toString() || lines != stored || storedLines != bill.lines().rowCount())
            wrong << QStringLiteral("%1 shows %2 for %3 lines summing to %4; the store holds %5 lines summing to %6")
                         .arg(bill.billNo(), quoted(amountShown))
                         .arg(bill.lines().rowCount())
                         .arg(lines.toString())
                         .arg(storedLines)
                         .arg(stored.toString());
    }
    return wrong.join(u'\n');
}
