#pragma once

#include "CardAudit.h"
#include "CardContext.h"

// The audits of the single-row card documents. The card a document names is found once, by member
// number or inner code, and checked again inside the audit's transaction (it may have been
// disabled, have expired or be gone since it was typed); the document is claimed, the card's
// balance changed, the card marked in use and (for a recharge) the receivable of the amount
// received with its cash row written, all in one transaction. The document row itself is the
// card's movement row. No card row changed means no audit: the clerk is told why.

// A recharge (ICChuZhi): the amount credited goes onto the card's stored value.
CardAuditResult auditRecharge(QSqlDatabase db, const CardContext &context, const QString &number);

// A points document (ICJiFen): its points go onto the card, which never goes below zero points.
// It writes no receivable.
CardAuditResult auditPoints(QSqlDatabase db, const CardContext &context, const QString &number);
