#pragma once

#include "common/text/Decimal.h"

// How a consumption's amount to pay is split when the card holds stored value: the balance pays
// what it can and cash pays the rest.
struct StoredValueSplit
{
    Decimal storedValue;
    Decimal cash;
};

StoredValueSplit splitStoredValue(const Decimal &amountToPay, const Decimal &balance);
