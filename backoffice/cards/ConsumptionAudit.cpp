/*
 * Audits one saved card consumption. The header row is read into a Consumption value, and several
 * checks run outside any transaction: the tenders, their signs, the document and card refusals,
 * and the card's stored value. Only then is a closure handed to CardAudit::runClaimed. That
 * closure re-reads and compares the header, takes count lines off the card's count balances, marks
 * the card in use, writes the summed cost onto the header and posts the receivable. When the card
 * number resolves to a card row, it also deducts the stored-value tender and adds points, each
 * with a movement row. The helpers signal a refusal inside the closure by throwing
 * CardAudit::Stop.
 */
#include "ConsumptionAudit.h"

#include "CardValues.h"

#include "common/db/ServerClock.h"
#include "common/db/Sql.h"
#include "common/db/SqlDates.h"
#include "common/posting/CardBalance.h"
#include "common/posting/CountBalance.h"
#include "common/posting/InUseMarks.h"
#include "common/posting/MemberCardLookup.h"
#include "common/posting/Ledger.h"
#include "common/ui/Prompt.h"

#include <stdexcept>

namespace {

const QString MovementType = QStringLiteral("后台会员卡消费");
const QString StoredValueShort = QStringLiteral("储值余额不足！");

// The header fields of one ICXiaoFei_M row. The defaulted equality compares every field, which
// lets the claimed audit tell that the header changed after the first read.
struct Consumption
{
    QString number;
    QString card;
    QString kind;
    QDate date;
    Decimal toPay;
    Decimal cash;
    Decimal storedValue;
    Decimal countCard;

    // Chooses which tender rule tendersAddUp applies and whether the line counts are taken off the
    // card.
    bool byCounts() const { return kind == CardValues::CountConsumption; }

    friend bool operator==(const Consumption &, const Consumption &) = default;
};

// Returns nullopt when no header row has the number; auditConsumption then refuses without a
// prompt.
std::optional<Consumption> readConsumption(QSqlDatabase db, const QString &number)
{
    QSqlQuery q = Sql::exec(db,
                            QStringLiteral("select FCardNo, FXF_Type, FDate, FSS_JinE, FXJ_JE, FCZ_JE, FJC_JE "
                                           "from ICXiaoFei_M where DH=?"),
                            {number});
    if (!q.next())
        return std::nullopt;
    return Consumption{number,
                       q.value(0).toString(),
                       q.value(1).toString(),
                       SqlDates::toDate(q.value(2)),
                       Decimal::fromVariant(q.value(3)),
                       Decimal::fromVariant(q.value(4)),
                       Decimal::fromVariant(q.value(5)),
                       Decimal::fromVariant(q.value(6))};
}

// Amounts are bound rounded to four decimal places, both for the refusal check and for the cost
// update.
QVariant bound(const Decimal &value)
{
    return QVariant::fromValue(value.rounded(4));
}

// A count consumption is paid by counts alone, an ordinary one by cash and stored value; either way
// the tenders add up to the amount to pay.
bool tendersAddUp(const Consumption &doc)
{
    // For example, a count consumption with toPay 30 needs countCard 30 with cash and stored value
    // both zero, while an ordinary one with toPay 30 passes with cash 10 and stored value 20 and
    // countCard zero.
    if (doc.byCounts())
        return doc.countCard == doc.toPay && doc.cash.isZero() && doc.storedValue.isZero();
    return doc.cash + doc.storedValue == doc.toPay && doc.countCard.isZero();
}

// A negative tender would pay the member: stored value taken below nothing lands on the card.
bool anyTenderNegative(const Consumption &doc)
{
    return doc.cash.isNegative() || doc.storedValue.isNegative() || doc.countCard.isNegative();
}

// Why the document as read cannot be audited, before its transaction; empty when it can.
QString documentRefusal(QSqlDatabase db, const Consumption &doc)
{
    // The checks run in order and the first nonempty refusal wins: the document against its amount
    // to pay, then negative tenders, then the card for the consumption kind.
    QString refusal = CardAudit::documentRefusal(db, QStringLiteral("ICXiaoFei_D"), doc.number, bound(doc.toPay));
    if (refusal.isEmpty() && anyTenderNegative(doc))
        refusal = QStringLiteral("收款金额不能为负数！");
    if (refusal.isEmpty())
        refusal = CardAudit::cardRefusal(db, doc.card, doc.byCounts());
    return refusal;
}

// A null card id reads as zero, so any positive stored-value tender on a card number without a
// card row fails the balance check in auditConsumption.
Decimal cardValue(QSqlDatabase db, const QVariant &cardId, const char *column)
{
    if (cardId.isNull())
        return {};
    return Decimal::fromVariant(
        Sql::scalar(db, QStringLiteral("select %1 from ICCardMsg where id=?").arg(QLatin1String(column)), {cardId}));
}

// Each line becomes a CountMove with its quantity negated, so a line of 2 takes two counts. All
// moves are applied together, and a nonempty list returned by applyAll goes to stopShortItems.
void takeCounts(QSqlDatabase db, const Consumption &doc)
{
    QSqlQuery lines = Sql::exec(db, QStringLiteral("select Fincode, FJJ, FDJ, FSL from ICXiaoFei_D where DH=? order by id"),
                                {doc.number});
    QList<CountMove> moves;
    while (lines.next()) {
        const Decimal count = Decimal::fromVariant(lines.value(3));
        if (count.isNegative())
            throw CardAudit::Stop{}; // a consumption gives no counts back
        moves.append({doc.card, lines.value(0).toString(), Decimal::fromVariant(lines.value(1)),
                      Decimal::fromVariant(lines.value(2)), -count});
    }
    if (const QStringList shortItems = CountBalancePosting(db).applyAll(moves); !shortItems.isEmpty())
        CardAudit::stopShortItems(shortItems);
}

// The cost and the goods named by the ledger's memo (the last line, where the page stands after
// reading the lines).
QString stampCost(QSqlDatabase db, const Consumption &doc)
{
    QSqlQuery lines = Sql::exec(db, QStringLiteral("select d.FSL, d.FJJ, g.FName from ICXiaoFei_D d "
                                                   "left join Goods g on g.FIncode=d.Fincode where d.DH=? order by d.id"),
                                {doc.number});
    Decimal cost;
    QString goodsName;
    // The cost sums amountOf(quantity, cost) over the lines; for example, 2 at 3.5 plus 1 at 4
    // gives 11. goodsName is left at the last line's name, which is empty when there are no lines.
    while (lines.next()) {
        cost += Decimal::amountOf(Decimal::fromVariant(lines.value(0)), Decimal::fromVariant(lines.value(1)));
        goodsName = lines.value(2).toString();
    }
    // The cost is written to the header's FCB_JE before the receivable is posted.
    Sql::exec(db, QStringLiteral("update ICXiaoFei_M set FCB_JE=? where DH=?"), {bound(cost), doc.number});
    return goodsName;
}

// The ledger document carries the header's amount and all three tenders as read, with the goods
// name that stampCost returned.
void postReceivable(QSqlDatabase db, const CardContext &context, const Consumption &doc, const QString &goodsName)
{
    LedgerDocument document;
    document.period = context.period;
    document.number = doc.number;
    document.partner = doc.card;
    document.operatorName = context.operatorName;
    document.goodsName = goodsName;
    document.date = doc.date;
    document.amount = doc.toPay;
    document.cash = doc.cash;
    document.storedValue = doc.storedValue;
    document.countCard = doc.countCard;
    postLedger(db, LedgerKind::CardConsumption, document);
}

QString cardNumber(QSqlDatabase db, const QVariant &cardId)
{
    return Sql::scalar(db, QStringLiteral("select CardNo from ICCardMsg where id=?"), {cardId}).toString();
}

// The movement is stamped with the server's clock, and its card number is read back from the card
// row by id.
CardMovement movementOf(QSqlDatabase db, const CardContext &context, const Consumption &doc, const QVariant &cardId)
{
    return {context.period, doc.number, SqlDates::dateTimeText(serverNow(db)), cardNumber(db, cardId), MovementType,
            context.operatorName};
}

void deductStoredValue(QSqlDatabase db, const CardMovement &movement, const Consumption &doc, const QVariant &cardId)
{
    // A zero stored-value tender writes neither a card move nor a movement row.
    if (doc.storedValue <= Decimal())
        return;
    // The balance pre-check ran before the transaction, so the move itself is checked again, and
    // anything other than Applied stops the audit with the stored-value message.
    if (applyCardMove(db, {cardId, doc.storedValue, {}}) != CardMoveResult::Applied)
        throw CardAudit::Stop{StoredValueShort};
    // The movement row records the deduction as a negative amount.
    writeStoredValueMovement(db, movement, -doc.storedValue);
}

void addPoints(QSqlDatabase db, const CardMovement &movement, const Consumption &doc, const QVariant &cardId,
               const PointsSettings &settings)
{
    // Points are added only when the settings earn points and the card's isJF equals
    // CardValues::On.
    if (!settings.earnsPoints())
        return;
    if (Sql::scalar(db, QStringLiteral("select isJF from ICCardMsg where id=?"), {cardId}).toString() != CardValues::On)
        return;
    // Points are worked out from the amount to pay, not from any single tender.
    const Decimal points = consumptionPoints(doc.toPay, settings);
    if (applyCardMove(db, {cardId, {}, points}) != CardMoveResult::Applied)
        throw CardAudit::Stop{}; // the card's points would fall below zero
    writePointsMovement(db, movement, points, doc.toPay);
}

} // namespace

// The checks run in order: existence, already audited, tenders, refusals, then the stored-value
// balance, all before the claimed transaction. TendersDiffer is kept apart from Refused so the
// caller can tell a tender mismatch from other refusals.
CardAuditResult auditConsumption(QSqlDatabase db, const CardContext &context, const QString &number,
                                 const PointsSettings &points, const CardAudit::Shown &shown)
{
    Prompt &prompt = Prompt::instance();
    const std::optional<Consumption> doc = readConsumption(db, number);
    if (!doc)
        return CardAuditResult::Refused;
    if (CardAudit::isAudited(db, QStringLiteral("ICXiaoFei_M"), number)) {
        prompt.inform(CardAudit::AlreadyAudited);
        return CardAuditResult::Refused;
    }
    if (!tendersAddUp(*doc)) {
        prompt.inform(QStringLiteral("收款金额与实收金额不符！"));
        return CardAuditResult::TendersDiffer;
    }
    if (const QString refusal = documentRefusal(db, *doc); !refusal.isEmpty()) {
        prompt.inform(refusal);
        return CardAuditResult::Refused;
    }
    // A null id here skips the stored-value and points steps inside the transaction.
    const QVariant cardId = MemberCardLookup::cardId(db, doc->card);
    if (cardValue(db, cardId, "CZ_JinE") < doc->storedValue) {
        prompt.inform(StoredValueShort);
        return CardAuditResult::Refused;
    }
    return CardAudit::runClaimed(db, QStringLiteral("ICXiaoFei_M"), number, [&] {
        // What is posted is what was checked and shown: a save that got in before the claim fails
        // the audit.
        CardAudit::requireAsShown(db, QStringLiteral("ICXiaoFei_M"), number, shown);
        if (readConsumption(db, number) != doc)
            throw CardAudit::Stop{};
        // Counts come first, so a short item stops the audit before anything else is written.
        if (doc->byCounts())
            takeCounts(db, *doc);
        markInUse(db, QStringLiteral("ICCardMsg"), QStringLiteral("CardNo"), doc->card);
        postReceivable(db, context, *doc, stampCost(db, *doc));
        // Without a card row, only the receivable and the card's in-use mark are written.
        if (cardId.isNull())
            return;
        const CardMovement movement = movementOf(db, context, *doc, cardId);
        deductStoredValue(db, movement, *doc, cardId);
        addPoints(db, movement, *doc, cardId, points);
    });
}
