/*
 * Reads the text from a till's number box as a Decimal and accepts it only when it falls within
 * the box's range and has no more decimals than allowed; otherwise it returns nullopt.
 */
#include "TillNumbers.h"

#include "common/pricing/SellingPrice.h"

namespace TillNumbers {

namespace {

// A number with no more decimals than `places`, when `inRange` takes it.
template <typename Range>
std::optional<Decimal> number(const QString &text, int places, Range inRange)
{
    const std::optional<Decimal> value = Decimal::parse(text.trimmed());
    // Too many decimals shows up as a change on rounding: "1.23456" at 4 places rounds to 1.2346,
    // which differs from the input, so it is refused.
    if (!value || !inRange(*value) || value->rounded(places) != *value)
        return std::nullopt;
    return value;
}

} // namespace

std::optional<Decimal> quantity(const QString &text)
{
    // The bound is exclusive: "1000000" and "-1000000" are both refused.
    return number(text, 4, [](const Decimal &v) { return v.abs() < Decimal(1'000'000); });
}

std::optional<Decimal> price(const QString &text)
{
    return number(text, Decimal::Scale, SellingPrice::isInRange);
}

std::optional<Decimal> percent(const QString &text)
{
    return number(text, 4, [](const Decimal &v) { return !v.isNegative() && v <= Decimal(100); });
}

std::optional<Decimal> amount(const QString &text)
{
    // The limit is built from std::int64_t because ten thousand million does not fit in an int.
    return number(text, 4, [](const Decimal &v) { return v.abs() < Decimal(std::int64_t(10'000'000'000)); });
}

} // namespace TillNumbers
