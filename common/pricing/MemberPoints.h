#pragma once

#include "common/text/Decimal.h"

#include <QString>

// How a member's purchase earns points, as the settings read at the moment of the sale.
struct PointsSettings
{
    QString rule;     // JF_GuiZe: points only with "自动计算"
    QString perMoney; // JF_GongShi: points per unit of money paid; empty is 0.1
    QString rounding; // JF_FangShi: "取整" truncates to whole points; empty is "不取整"

    bool earnsPoints() const { return rule == QStringLiteral("自动计算"); }
};

// Points earned by an amount paid under the settings (before the card's own points flag).
// Throws std::invalid_argument when the points per unit of money are not a number.
Decimal consumptionPoints(const Decimal &paid, const PointsSettings &points);
