#include "DocumentPayment.h"

#include "common/db/DataSet.h"

DocumentPayment DocumentPayment::of(const DataSet &header, const QString &dueColumn, const QString &discountColumn,
                                    const QString &cashColumn)
{
    return {header.decimal(dueColumn),
            header.decimal(discountColumn),
            header.decimal(cashColumn),
            header.decimal(QStringLiteral("XY_JE")),
            header.decimal(QStringLiteral("PJ_JE")),
            header.decimal(QStringLiteral("QT_JE"))};
}

std::optional<Decimal> onAccount(const DocumentPayment &payment, bool isReturn)
{
    const Decimal rest = payment.due - payment.discount - payment.cash - payment.bankCard - payment.voucher - payment.other;
    if (rest.isNegative() && !isReturn)
        return std::nullopt;
    return rest;
}
