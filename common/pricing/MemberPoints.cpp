/*
 * Computes the points an amount paid earns from the points-per-money and rounding settings.
 */
#include "MemberPoints.h"

#include <optional>
#include <stdexcept>

Decimal consumptionPoints(const Decimal &paid, const PointsSettings &points)
{
    const QString perMoneyText = points.perMoney.trimmed().isEmpty() ? QStringLiteral("0.1") : points.perMoney.trimmed();
    const std::optional<Decimal> perMoney = Decimal::parse(perMoneyText);
    if (!perMoney)
        throw std::invalid_argument("the points per unit of money are not a number");
    const Decimal earned = paid * *perMoney;
    // Any text other than empty or "不取整" truncates, e.g. 57.5 paid at 0.1 earns 5.75, or 5.
    const bool whole = !points.rounding.isEmpty() && points.rounding != QStringLiteral("不取整");
    return whole ? Decimal(earned.truncatedWhole()) : earned;
}
