/*
 * Computes a purchase header's money fields: the payment parts read from FYFJE, FYHJE and FK_JE,
 * the totals after the lines change, and the audit's check of the agreed payment. recalculate and
 * follow both set FYFJE to the line total and FJE to that less the discount FYHJE. recalculate
 * then puts all of FJE in cash, while follow leaves the split to followAmount.
 */
#include "PurchaseRules.h"

#include "common/db/DataSet.h"

namespace PurchaseRules {

Payment paymentOf(const DataSet &header)
{
    return DocumentPayment::of(header, QStringLiteral("FYFJE"), QStringLiteral("FYHJE"), QStringLiteral("FK_JE"));
}

void recalculate(DataSet &header, const Decimal &lineTotal)
{
    // Example: lines totalling 500 with a discount of 20 give FYFJE 500, FJE 480 and FK_JE 480.
    const Decimal net = lineTotal - header.decimal(QStringLiteral("FYHJE"));
    header.setValue(QStringLiteral("FYFJE"), lineTotal.toString());
    header.setValue(QStringLiteral("FJE"), net.toString());
    header.setValue(QStringLiteral("FK_JE"), net.toString());
    clearOtherTenders(header);
}

std::optional<Decimal> follow(DataSet &header, const Decimal &lineTotal, bool cashTyped, bool isReturn)
{
    const Decimal net = lineTotal - header.decimal(QStringLiteral("FYHJE"));
    header.setValue(QStringLiteral("FYFJE"), lineTotal.toString());
    header.setValue(QStringLiteral("FJE"), net.toString());
    return followAmount(header, net, {QStringLiteral("FK_JE")}, cashTyped, isReturn);
}

bool paymentConfirmed(DataSet &header, const QString &confirmationSetting)
{
    Decimal paid;
    // All five tenders are summed, including GZ_JE on account.
    for (const char *field : {"FK_JE", "XY_JE", "PJ_JE", "QT_JE", "GZ_JE"})
        paid += header.decimal(QString::fromLatin1(field));
    // Under this setting the sum is written as Fjd_JinE and the check passes; under any other
    // setting the stored Fjd_JinE must match the sum exactly.
    if (confirmationSetting == QStringLiteral("不需确认")) {
        header.setValue(QStringLiteral("Fjd_JinE"), paid.toString());
        return true;
    }
    return paid == header.decimal(QStringLiteral("Fjd_JinE"));
}

} // namespace PurchaseRules
