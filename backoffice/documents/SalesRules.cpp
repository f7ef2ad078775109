/*
 * Holds the sales header's money rules and the whole-order repricing. The totals set FJE and YS_JE
 * to the line total, and the cash, or followAmount, covers that less the YH_JE discount. FJE
 * therefore keeps the full amount while the discount is paid like a tender. repriceLines rewrites
 * every detail line of an open document inside one transaction, with the master row read through
 * the dialect's row-lock suffix.
 */
#include "SalesRules.h"

#include "common/db/DataSet.h"
#include "common/db/Sql.h"
#include "common/db/SqlDialect.h"
#include "common/db/TransactionGuard.h"

#include <QSqlQuery>

namespace SalesRules {

Payment paymentOf(const DataSet &header)
{
    return DocumentPayment::of(header, QStringLiteral("YS_JE"), QStringLiteral("YH_JE"), QStringLiteral("XJ_JE"));
}

Decimal discountedPrice(const Decimal &listPrice, const Decimal &discountPercent)
{
    // Example: list price 80 at 90 percent gives 80*90/100 = 72. Nothing is rounded here;
    // repriceLines rounds the stored price to 4 places.
    return listPrice * discountPercent / Decimal(100);
}

void recalculate(DataSet &header, const Decimal &lineTotal)
{
    header.setValue(QStringLiteral("FJE"), lineTotal.toString());
    header.setValue(QStringLiteral("YS_JE"), lineTotal.toString());
    header.setValue(QStringLiteral("XJ_JE"), (lineTotal - header.decimal(QStringLiteral("YH_JE"))).toString());
    clearOtherTenders(header);
}

std::optional<Decimal> follow(DataSet &header, const Decimal &lineTotal, bool cashTyped, bool isReturn)
{
    header.setValue(QStringLiteral("FJE"), lineTotal.toString());
    header.setValue(QStringLiteral("YS_JE"), lineTotal.toString());
    return followAmount(header, lineTotal - header.decimal(QStringLiteral("YH_JE")), {QStringLiteral("XJ_JE")}, cashTyped, isReturn);
}

bool stockSuffices(const Decimal &stock, const Decimal &quantity, const Decimal &reserve)
{
    // A negative quantity, as on a return, adds stock and always passes. Example: stock 5,
    // quantity 5 and reserve 0 leave 0, which passes.
    if (quantity.isNegative())
        return true;
    return !(stock - quantity - reserve).isNegative();
}

bool repriceLines(QSqlDatabase db, const QString &number, const Decimal &percent)
{
    TransactionGuard tx(db);
    // Only a master row with isFlag=0 is found, and the lock suffix holds that row until the
    // commit.
    const QString open = QStringLiteral("select id from XS_OutDepot_M where DH=? and isFlag=0") + SqlDialect::of(db).rowLockSuffix();
    // With no such row the function returns before any update is made.
    if (!Sql::scalar(db, open, {number}).isValid())
        return false; // audited or voided elsewhere meanwhile
    QSqlQuery lines = Sql::exec(db, QStringLiteral("select id, FYSDJ, FSL from XS_OutDepot_D where DH=?"), {number});
    while (lines.next()) {
        // Each price is taken from FYSDJ, the line's list price, so a second whole-order discount
        // replaces the first instead of compounding it.
        const Decimal price = discountedPrice(Decimal::fromVariant(lines.value(1)), percent);
        // FJE comes from the unrounded price through Decimal::amountOf; only FDJ is rounded to 4
        // places.
        Sql::exec(db, QStringLiteral("update XS_OutDepot_D set FZK=?, FDJ=?, FJE=? where id=?"),
                  {percent.toString(), price.rounded(4).toString(),
                   Decimal::amountOf(price, Decimal::fromVariant(lines.value(2))).toString(), lines.value(0)});
    }
    tx.commit();
    return true;
}

std::optional<QString> discountRefusal(const Decimal &percent, const Decimal &lowest)
{
    // Only a percent strictly below the lowest is refused; an equal one passes.
    if (percent < lowest)
        return QStringLiteral("最低折扣不能低于") + lowest.toString() + QStringLiteral("%");
    return std::nullopt;
}

} // namespace SalesRules
