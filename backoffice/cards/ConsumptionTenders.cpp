/*
 * Splits the amount: a balance of 30 against 50 to pay gives 30 stored value and 20 cash.
 */
#include "ConsumptionTenders.h"

StoredValueSplit splitStoredValue(const Decimal &amountToPay, const Decimal &balance)
{
    if (balance < amountToPay)
        return {balance, amountToPay - balance};
    return {amountToPay, Decimal()};
}
