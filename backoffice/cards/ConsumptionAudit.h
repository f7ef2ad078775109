#pragma once

#include "CardAudit.h"
#include "CardContext.h"

#include "common/pricing/MemberPoints.h"

// The audit of a saved card consumption (ICXiaoFei_M), in one transaction: a count consumption
// takes its lines' counts off the card (naming every item that is short), the card is marked in
// use, the cost is stamped, the receivable and its tender rows are written, the stored-value
// tender is taken from the card and the points of the amount paid are added, each with its
// movement row. Before anything is written the tenders must add up to the amount to pay (counts
// alone on a count consumption, cash and stored value on an ordinary one), none may be negative,
// and the card must hold the stored-value tender; the document posted is the one checked, and the
// one the page showed (`shown`, see CardAudit::requireAsShown).
CardAuditResult auditConsumption(QSqlDatabase db, const CardContext &context, const QString &number,
                                 const PointsSettings &points, const CardAudit::Shown &shown = {});

