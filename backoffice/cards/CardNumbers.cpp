#include "CardNumbers.h"

#include <cmath>

namespace {

// A line's figures stay far enough inside Decimal for their product; an amount typed in full is
// larger than any document of the card pages.
const Decimal LineLimit(1'000'000);
const Decimal MoneyLimit(1'000'000'000);

// A number Decimal cannot hold ("1e308") is told apart from text that is no number at all.
bool isLargeNumber(const QString &typed)
{
    bool ok = false;
    const double value = typed.toDouble(&ok);
    return ok && std::isfinite(value);
}

} // namespace

TypedCardNumber readCardNumber(const QString &text, const CardNumberRule &rule)
{
    const QString typed = text.trimmed();
    if (typed.isEmpty() && rule.optional)
        return {};
    const std::optional<Decimal> number = Decimal::parse(typed);
    const QString outOfRange = rule.label + QStringLiteral("超出范围！");
    if (!number)
        return {std::nullopt, isLargeNumber(typed) ? outOfRange : rule.label + QStringLiteral("必须是数字！")};
    const Decimal value = number->rounded(rule.places);
    if (value.abs() >= rule.limit)
        return {std::nullopt, outOfRange};
    if (value.isNegative() && !rule.mayBeNegative)
        return {std::nullopt, rule.label + QStringLiteral("不能为负数！")};
    return {value, {}};
}

namespace CardNumberRules {

CardNumberRule money(const QString &label)
{
    return {label, Decimal::AmountPlaces, false, MoneyLimit, true};
}

CardNumberRule signedMoney(const QString &label)
{
    return {label, Decimal::AmountPlaces, true, MoneyLimit, true};
}

CardNumberRule quantity()
{
    return {QStringLiteral("数量"), Decimal::AmountPlaces, true, LineLimit, false};
}

CardNumberRule rate()
{
    return {QStringLiteral("折扣%"), Decimal::AmountPlaces, false, LineLimit, false};
}

CardNumberRule price()
{
    return {QStringLiteral("单价"), Decimal::Scale, false, LineLimit, false};
}

} // namespace CardNumberRules
