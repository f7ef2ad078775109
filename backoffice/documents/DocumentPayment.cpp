/*
 * Reads the payment figures of a purchase or sales header, works out what goes on account, and
 * splits the payment again when the amount to settle changes. It also checks the split when the
 * document is audited. Everything is done in Decimal on the header's own columns, with no
 * rounding.
 */
#include "DocumentPayment.h"

#include "common/db/DataSet.h"

DocumentPayment DocumentPayment::of(const DataSet &header, const QString &dueColumn, const QString &discountColumn,
                                    const QString &cashColumn)
{
    // Bank card, voucher and other come from fixed columns for every kind; only due, discount and
    // cash are named by the caller.
    return {header.decimal(dueColumn),
            header.decimal(discountColumn),
            header.decimal(cashColumn),
            header.decimal(QStringLiteral("XY_JE")),
            header.decimal(QStringLiteral("PJ_JE")),
            header.decimal(QStringLiteral("QT_JE"))};
}

std::optional<Decimal> onAccount(const DocumentPayment &payment, bool isReturn)
{
    // Example: due 100, discount 5, cash 50 and card 20 leave 25 on account. With cash 120 the
    // rest is −45, which a receipt refuses and a return keeps.
    const Decimal rest = payment.due - payment.discount - payment.cash - payment.bankCard - payment.voucher - payment.other;
    if (rest.isNegative() && !isReturn)
        return std::nullopt;
    return rest;
}

void clearOtherTenders(DataSet &header)
{
    // GZ_JE is cleared too, so nothing stands on account after a fresh split.
    for (const char *tender : {"XY_JE", "PJ_JE", "QT_JE", "GZ_JE"})
        header.setValue(QLatin1String(tender), QStringLiteral("0"));
}

std::optional<Decimal> followAmount(DataSet &header, const Decimal &net, const SettledIn &side, bool cashTyped,
                                    bool isReturn)
{
    Decimal others;
    for (const QString &tender : side.others)
        others += header.decimal(tender);
    const Decimal onAccount = header.decimal(side.onAccount);
    // Cash counts as the clerk's own figure when it was typed or something already stands on
    // account. Example: net 100 and others 30. If the cash does not stand, the cash becomes 70, on
    // account becomes 0, and the result is 0. If cash 50 stands, on account becomes 20 and the
    // result is 20.
    const bool cashStands = cashTyped || !onAccount.isZero();
    const Decimal rest = net - others - (cashStands ? header.decimal(side.cash) : Decimal());
    header.setValue(cashStands ? side.onAccount : side.cash, rest.toString());
    if (!cashStands) // the cash takes the rest, and nothing stands on account (a new header holds none yet)
        header.setValue(side.onAccount, QStringLiteral("0"));
    // The columns are written before this sign check, so a refused result leaves the negative rest
    // in the header.
    if (rest.isNegative() && !isReturn)
        return std::nullopt;
    return cashStands ? rest : Decimal();
}

std::optional<QString> paymentRefusal(const DocumentPayment &payment, const Decimal &storedAmount, const Decimal &onAccount,
                                      const Decimal &lineTotal, bool discountIsTender, bool isReturn)
{
    const Decimal tenders[] = {payment.cash, payment.bankCard, payment.voucher, payment.other};
    // When the discount is a tender, the amount is the full due and the discount counts as
    // settled. Otherwise the discount only lowers the amount.
    const Decimal amount = discountIsTender ? payment.due : payment.due - payment.discount;
    Decimal settled = onAccount + (discountIsTender ? payment.discount : Decimal());
    bool againstSign = false;
    for (const Decimal &tender : tenders) {
        settled += tender;
        againstSign = againstSign || (isReturn ? tender > Decimal() : tender.isNegative());
    }
    // Example: due 100, no discount as tender, discount 10, stored amount 90, cash 60, on account
    // 30 settle 90 and pass. A cash of 70 would settle 100 and be refused.
    if (payment.due != lineTotal || storedAmount != amount || settled != amount || againstSign)
        return discountIsTender ? QStringLiteral("收款金额与实收金额不符！") : QStringLiteral("付款金额与实付金额不符！");
    return std::nullopt;
}
