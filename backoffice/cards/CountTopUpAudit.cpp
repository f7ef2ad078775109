/*
 * Audits a count top-up in two stages. First come checks that only inform the clerk: the document
 * must not already be audited, due and received must read alike, the header must exist, and the
 * document and its card must pass the shared refusals. Only then does CardAudit::runClaimed take
 * the document and run the body. That body first requires the stored document to match what the
 * page showed, then posts the counts, the in-use mark, the expiry and the ledger entry.
 */
#include "CountTopUpAudit.h"

#include "common/db/Sql.h"
#include "common/db/SqlDates.h"
#include "common/posting/CountBalance.h"
#include "common/posting/InUseMarks.h"
#include "common/posting/MemberCardLookup.h"
#include "common/posting/Ledger.h"
#include "common/ui/Prompt.h"

namespace {

// Every line adds its counts. A line that would take a balance below zero stops the audit: the
// document would be charged for counts the card never got.
void addCounts(QSqlDatabase db, const QString &number, const QString &card)
{
    // The lines are read in id order, so the short items come out in document order.
    QSqlQuery lines = Sql::exec(db, QStringLiteral("select Fincode, FJJ, FDJ, FSL from ICJiCi_D where DH=? order by id"),
                                {number});
    QList<CountMove> moves;
    while (lines.next())
        moves.append({card, lines.value(0).toString(), Decimal::fromVariant(lines.value(1)),
                      Decimal::fromVariant(lines.value(2)), Decimal::fromVariant(lines.value(3))});
    // Every line goes into a single applyAll call, and any items it reports short are handed to
    // CardAudit::stopShortItems.
    if (const QStringList shortItems = CountBalancePosting(db).applyAll(moves); !shortItems.isEmpty())
        CardAudit::stopShortItems(shortItems);
}

void postTopUp(QSqlDatabase db, const CardContext &context, const QString &number)
{
    QSqlQuery header = Sql::exec(db, QStringLiteral("select FCardNo, FYXQ, FSS_JinE, FDate from ICJiCi_M where DH=?"),
                                 {number});
    // A header that vanished after the claim throws CardAudit::Stop from inside the claimed body.
    if (!header.next())
        throw CardAudit::Stop{};
    const QString card = header.value(0).toString();
    addCounts(db, number, card);
    markInUse(db, QStringLiteral("ICCardMsg"), QStringLiteral("CardNo"), card);
    const QDate expiry = SqlDates::toDate(header.value(1));
    // An empty or invalid document expiry leaves the card's own expiry untouched. A card with no
    // id found is skipped the same way.
    if (expiry.isValid()) {
        const QVariant id = MemberCardLookup::cardId(db, card);
        if (!id.isNull())
            Sql::exec(db, QStringLiteral("update ICCardMsg set YX_Date=? where id=?"), {SqlDates::dateText(expiry), id});
    }
    LedgerDocument document;
    document.period = context.period;
    document.number = number;
    document.partner = card;
    document.operatorName = context.operatorName;
    document.date = SqlDates::toDate(header.value(3));
    // The ledger amount is the amount received (FSS_JinE), dated with the document's FDate.
    document.amount = Decimal::fromVariant(header.value(2));
    postLedger(db, LedgerKind::CardCountTopUp, document);
}

} // namespace

CardAuditResult auditCountTopUp(QSqlDatabase db, const CardContext &context, const QString &number,
                                const QString &shownDue, const QString &shownReceived, const CardAudit::Shown &shown)
{
    if (CardAudit::isAudited(db, QStringLiteral("ICJiCi_M"), number)) {
        Prompt::instance().inform(CardAudit::AlreadyAudited);
        return CardAuditResult::Refused;
    }
    // This is a text comparison of what the page shows, so "100.00" against "100" refuses.
    if (shownDue != shownReceived) {
        Prompt::instance().inform(QStringLiteral("应收金额与实收金额不符！"));
        return CardAuditResult::Refused;
    }
    QSqlQuery header = Sql::exec(db, QStringLiteral("select FCardNo, FSS_JinE from ICJiCi_M where DH=?"), {number});
    if (!header.next())
        return CardAuditResult::Refused;
    QString refusal = CardAudit::documentRefusal(db, QStringLiteral("ICJiCi_D"), number, header.value(1));
    // The card is checked only when the document itself passes, so the clerk sees a single
    // refusal.
    if (refusal.isEmpty())
        refusal = CardAudit::cardRefusal(db, header.value(0).toString(), true);
    if (!refusal.isEmpty()) {
        Prompt::instance().inform(refusal);
        return CardAuditResult::Refused;
    }
    return CardAudit::runClaimed(db, QStringLiteral("ICJiCi_M"), number, [&] {
        CardAudit::requireAsShown(db, QStringLiteral("ICJiCi_M"), number, shown);
        postTopUp(db, context, number);
    });
}
