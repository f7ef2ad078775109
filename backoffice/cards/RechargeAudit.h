#pragma once

#include "CardAudit.h"
#include "CardContext.h"
#include "RechargeRules.h"

// The audits of the single-row card documents. The card a document names is found once, by member
// number or inner code, and checked again inside the audit's transaction (it may have been
// disabled, have expired or be gone since it was typed); the document is claimed, the card's
// balance changed, the card marked in use and (for a recharge) the receivable of the amount
// received with its cash row written, all in one transaction. The document row itself is the
// card's movement row. No card row changed means no audit: the clerk is told why.

//
// A page hands over what it shows of the document: the audit posts it only while the stored
// document still holds that (see CardAudit::requireAsShown).

// A recharge (ICChuZhi): the amount credited goes onto the card's stored value. Under a rule that
// computes the credit (`rule`, as the page reads it now), the credit must be what the rule gives
// for the amount received; otherwise nothing is posted.
CardAuditResult auditRecharge(QSqlDatabase db, const CardContext &context, const QString &number,
                              const CardAudit::Shown &shown = {}, const RechargeSettings &rule = {});

// A points document (ICJiFen): its points go onto the card, which never goes below zero points
// (a negative consumption takes points off). It writes no receivable.
CardAuditResult auditPoints(QSqlDatabase db, const CardContext &context, const QString &number,
                            const CardAudit::Shown &shown = {});
