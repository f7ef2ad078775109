#pragma once

#include "common/text/Decimal.h"

#include <QString>
#include <optional>

// What the till's number boxes take: a number as Decimal reads it, within what a till line or
// tender can be and with no more decimals than its column keeps. Anything else (empty, "-",
// "1,5", full-width digits, a bar code scanned into the quantity box) is refused with the box's
// message.
namespace TillNumbers {

inline const QString WrongQuantity = QStringLiteral("数量有误！");
inline const QString WrongPrice = QStringLiteral("单价有误！");
inline const QString WrongPercent = QStringLiteral("折扣有误！");
inline const QString WrongAmount = QStringLiteral("收款金额有误！"); // also a tender of the wrong sign

// Below a million either way, four decimals at most.
std::optional<Decimal> quantity(const QString &text);
// From 0 to below a hundred million, six decimals at most.
std::optional<Decimal> price(const QString &text);
// From 0 to 100, four decimals at most.
std::optional<Decimal> percent(const QString &text);
// Below ten thousand million either way, four decimals at most.
std::optional<Decimal> amount(const QString &text);

} // namespace TillNumbers
