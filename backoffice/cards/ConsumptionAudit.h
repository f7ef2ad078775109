#pragma once

#include "CardAudit.h"
#include "CardContext.h"

#include "common/pricing/MemberPoints.h"

// The audit of a saved card consumption (ICXiaoFei_M), in one transaction: a count consumption
// takes its lines' counts off the card (naming every item that is short), the card is marked in
// use, the cost is stamped, the receivable and its tender rows are written, the stored-value
// tender is taken from the card and the points of the amount paid are added, each with its
// movement row. The tenders must add up to the amount to pay and the card must hold the
// stored-value tender before anything is written.
CardAuditResult auditConsumption(QSqlDatabase db, const CardContext &context, const QString &number,
                                 const PointsSettings &points);

