/*
 * Derives a bill's payment terms from the operator's rights and from the same tender rule the
 * payment dialog's layout uses. It also checks entered amounts against those terms and reads the
 * bill's count-card lines from the store.
 */
#include "PaymentTerms.h"

#include "CheckoutBill.h"
#include "FrontDeskRights.h"
#include "PaymentDialogLayout.h"
#include "common/db/Sql.h"

#include <QSqlQuery>

PaymentTerms PaymentTerms::of(const Settings &settings, const QString &operatorRights)
{
    PaymentTerms terms;
    terms.mayDiscount = FrontDeskRights::allows(operatorRights, FrontDeskRights::ChangeDiscount);
    // The tenders the payment dialog's layout shows, by the same rule.
    const QHash<QString, bool *> tenders = {{QStringLiteral("DBEditEh6"), &terms.storedValue},
                                            {QStringLiteral("DBEditEh8"), &terms.bankCard},
                                            {QStringLiteral("DBEditEh9"), &terms.voucher},
                                            {QStringLiteral("DBEditEh10"), &terms.other}};
    // The count row does not matter here, so it is left out. The first row's box is not in the
    // hash, so `value` gives a null pointer and that row is skipped.
    for (const PaymentRowLayout &row : LayoutPaymentDialog(settings, false).tenderRows) {
        if (bool *offered = tenders.value(row.box))
            *offered = row.shown;
    }
    return terms;
}

bool PaymentTerms::offersTenders(const PaymentAmounts &a) const
{
    // Each tender besides cash passes when it is offered or its amount is zero.
    return (storedValue || a.storedValue.isZero()) && (bankCard || a.bankCard.isZero()) && (voucher || a.voucher.isZero())
        && (other || a.other.isZero());
}

CountLines readCountLines(QSqlDatabase store, const QString &billNo)
{
    QSqlQuery q = Sql::exec(store, QStringLiteral("select count(*), coalesce(sum(FJE),0) from XS_OutDepot_D where DH=? and XFType=?"),
                            {billNo, CheckoutBill::CountItems});
    CountLines lines;
    // An aggregate query returns one row even when nothing matches, and `coalesce` makes its sum
    // 0. If no row comes back, the defaults stay: `any` false and a default `Decimal`.
    if (q.next()) {
        lines.any = q.value(0).toInt() > 0;
        lines.amount = Decimal::fromVariant(q.value(1));
    }
    return lines;
}
