/*
 * Proposes and recomputes the amounts of a bill being paid.
 */
#include "PaymentAmounts.h"

namespace {

void proposeFromStoredValue(PaymentAmounts &a, const Decimal &balance)
{
    // When the balance covers the rest, it all goes on the card: due 100, count 20, balance 90
    // gives stored value 80 and cash 0.
    const Decimal rest = a.due - a.countCard;
    if (balance >= rest) {
        a.storedValue = rest;
    } else {
        const Decimal left = balance - a.countCard;
        a.storedValue = left.isNegative() ? Decimal() : left;
    }
    a.cash = a.due - a.storedValue - a.countCard;
}

} // namespace

bool PaymentAmounts::followBill(bool isReturn) const
{
    // Only the amount due and the tenders are tested; receivable, discount, tendered and change
    // are not.
    for (const Decimal &value : {due, cash, storedValue, bankCard, voucher, other, countCard}) {
        if (!followsBill(value, isReturn))
            return false;
    }
    return true;
}

void FillPaymentDefaults(PaymentAmounts &a, const PaymentDefaultsInput &input)
{
    if (input.onShow) {
        a.receivable = input.checkoutAmount;
        a.due = input.checkoutAmount;
    }
    // Refreshed on every call, and zero when the bill holds no count-card lines.
    a.countCard = input.countConsumption ? input.countLinesAmount : Decimal();
    if (!input.onShow)
        return;
    if (input.storedValueShown && input.cardBalance) {
        // A return keeps the stored value as it is; cash takes the rest.
        if (input.isReturn)
            a.cash = a.due - a.storedValue - a.countCard;
        else
            proposeFromStoredValue(a, *input.cardBalance);
        return;
    }
    a.cash = a.due - a.countCard;
}

void Recalculate(PaymentAmounts &a, const PaymentDefaultsInput &input)
{
    // The totals use the boxes as they stand: receivable 100, discount 10, cash 100 gives due 90,
    // tendered 100, change 10. Only afterwards is the count-card amount refreshed.
    a.due = a.receivable - a.discount;
    a.tendered = a.cash + a.storedValue + a.bankCard + a.voucher + a.other + a.countCard;
    a.change = a.tendered - a.due;
    PaymentDefaultsInput later = input;
    later.onShow = false;
    FillPaymentDefaults(a, later);
}
