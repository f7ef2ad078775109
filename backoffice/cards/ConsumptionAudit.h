#pragma once

#include "CardAudit.h"
#include "CardContext.h"

#include "common/text/Decimal.h"

// How a consumption earns points, as the settings read at the moment of the audit.
struct PointsSettings
{
    QString rule;     // JF_GuiZe: points only with "自动计算"
    QString perMoney; // JF_GongShi: points per unit of money paid; empty is 0.1
    QString rounding; // JF_FangShi: "取整" truncates to whole points; empty is "不取整"
};

// The audit of a saved card consumption (ICXiaoFei_M), in one transaction: a count consumption
// takes its lines' counts off the card (naming every item that is short), the card is marked in
// use, the cost is stamped, the receivable and its tender rows are written, the stored-value
// tender is taken from the card and the points of the amount paid are added, each with its
// movement row. The tenders must add up to the amount to pay and the card must hold the
// stored-value tender before anything is written.
CardAuditResult auditConsumption(QSqlDatabase db, const CardContext &context, const QString &number,
                                 const PointsSettings &points);

// Points earned by an amount paid under the settings (before the card's own points flag).
Decimal consumptionPoints(const Decimal &paid, const PointsSettings &points);
