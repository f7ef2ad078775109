#pragma once

#include "common/text/Decimal.h"

// The prices a till sells at, typed at the till or stored by the back office for it: not below 0
// and below 100,000,000.
namespace SellingPrice {

inline bool isInRange(const Decimal &price)
{
    return !price.isNegative() && price < Decimal(100'000'000);
}

} // namespace SellingPrice
