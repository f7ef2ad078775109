#pragma once

#include "common/db/Sql.h"
#include "pos/core/CheckoutBill.h"
#include "tests/support/RecordingPrompt.h"

#include <QSqlDatabase>
#include <QStringList>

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
