#pragma once

#include "CardAudit.h"
#include "CardContext.h"

// The audit of a saved count top-up (ICJiCi_M): the counts of its lines go onto the card, the card
// is marked in use, takes the document's expiry when one is set, and the receivable with its cash
// row is written; all in one transaction. The amounts due and received are compared as they are
// shown to the clerk, and the document posted is the one the page showed (`shown`, see
// CardAudit::requireAsShown).
CardAuditResult auditCountTopUp(QSqlDatabase db, const CardContext &context, const QString &number,
                                const QString &shownDue, const QString &shownReceived,
                                const CardAudit::Shown &shown = {});
