#include "RechargeAudit.h"

#include "CardCheck.h"
#include "CardValues.h"

#include "common/db/ServerClock.h"
#include "common/db/Sql.h"
#include "common/db/SqlDates.h"
#include "common/db/SqlDialect.h"
#include "common/posting/InUseMarks.h"
#include "common/posting/Ledger.h"
#include "common/posting/MemberCardLookup.h"
#include "common/text/Decimal.h"
#include "common/ui/Prompt.h"

#include <optional>

namespace {

// One kind of single-row document: its table, the card column it changes, the card function it
// needs and the column of the document that holds the change.
struct Kind
{
    QString table;
    QString balanceColumn;
    QString functionColumn;
    QString functionMissing;
    QString changeColumn;
};

const Kind Recharge{QStringLiteral("ICChuZhi"), QStringLiteral("CZ_JinE"), QStringLiteral("isCZ"),
                    QStringLiteral("此卡无储值功能！"), QStringLiteral("FCZ_JinE")};
const Kind Points{QStringLiteral("ICJiFen"), QStringLiteral("JF_FenShu"), QStringLiteral("isJF"),
                  QStringLiteral("此卡无积分功能！"), QStringLiteral("FJiFen")};

const QString PointsBelowZero = QStringLiteral("积分不足，不能扣减！");
const QString CreditAgainstRule = QStringLiteral("储值金额与储值规则不符！");

struct Document
{
    QString card; // FCardNo as typed
    QDate date;
    Decimal change;    // FCZ_JinE or FJiFen
    Decimal received;  // FSS_JinE of a recharge
    bool changeBlank = true;
    bool receivedBlank = true;
};

std::optional<Document> readDocument(QSqlDatabase db, const Kind &kind, const QString &number)
{
    const QString received = kind.table == Recharge.table ? QStringLiteral("FSS_JinE") : QStringLiteral("0");
    QSqlQuery row = Sql::exec(
        db, QStringLiteral("select FCardNo, FDate, %1, %2 from %3 where DH=?").arg(kind.changeColumn, received, kind.table),
        {number});
    if (!row.next())
        return std::nullopt;
    return Document{row.value(0).toString().trimmed(), SqlDates::toDate(row.value(1)), Decimal::fromVariant(row.value(2)),
                    Decimal::fromVariant(row.value(3)), row.value(2).isNull(), row.value(3).isNull()};
}

// A credit the recharge rule computes is the rule's for the amount received: an emptied amount
// received credits nothing, whatever the credit box held before.
bool creditFollowsRule(const Document &doc, const RechargeSettings &rule)
{
    if (rule.creditTyped())
        return true;
    const AmountRuleResult credit = rechargeCredit(doc.receivedBlank ? std::nullopt : std::optional<Decimal>(doc.received), rule);
    return credit.outcome == AmountRuleResult::Outcome::Set && credit.value.rounded(Decimal::AmountPlaces) == doc.change;
}

// Why the document cannot be audited as it stands; empty when it can.
QString documentRefusal(const Kind &kind, const Document &doc)
{
    if (kind.table != Recharge.table)
        return doc.changeBlank || doc.change.isZero() ? CardAudit::Failed : QString();
    if (doc.changeBlank || doc.change.isZero())
        return QStringLiteral("储值金额不能为空或零！请选择！");
    if (doc.change.isNegative())
        return QStringLiteral("储值金额不能为负数！");
    if (doc.received.isNegative())
        return QStringLiteral("收款金额不能为负数！");
    return {};
}

struct Card
{
    QVariant id;
    QString cardNo;
};

// The card as it stands now, read locked on a server so that nobody changes it before the audit
// ends; with why it cannot take the document (empty when it can).
QString cardRefusal(QSqlDatabase db, const Kind &kind, const QString &typed, Card &card, bool locked)
{
    card.id = MemberCardLookup::cardId(db, typed);
    QSqlQuery row = Sql::exec(db,
                              QStringLiteral("select CardNo, CardStat, YX_Date, %1 from ICCardMsg where id=?").arg(kind.functionColumn)
                                  + (locked ? SqlDialect::of(db).rowLockSuffix() : QString()),
                              {card.id});
    CardState state;
    QString function;
    if (!card.id.isNull() && row.next()) {
        card.cardNo = row.value(0).toString();
        state = {true, row.value(1).toString().trimmed(), {},
                 row.value(2).isNull() ? QDate() : SqlDates::toDate(row.value(2))};
        function = row.value(3).toString().trimmed();
    }
    QString refusal = ::cardRefusal(state, serverNow(db).date(), false);
    if (refusal.isEmpty() && function != CardValues::On)
        refusal = kind.functionMissing;
    return refusal;
}

// Adds the change to the card's balance; points never go below zero. True when the card row took it.
bool changeBalance(QSqlDatabase db, const Kind &kind, const QVariant &cardId, const Decimal &change)
{
    const QVariant bound = QVariant::fromValue(change.rounded(Decimal::AmountPlaces));
    // Written as arithmetic so that SQLite compares numbers, not a number with text.
    const QString floor = kind.table == Points.table ? QStringLiteral(" and coalesce(%1,0)+?>=0").arg(kind.balanceColumn)
                                                     : QString();
    QVariantList params{bound, cardId};
    if (!floor.isEmpty())
        params.append(bound);
    return Sql::execAffected(db,
                             QStringLiteral("update ICCardMsg set %1=round(coalesce(%1,0)+?,4) where id=?").arg(kind.balanceColumn)
                                 + floor,
                             params)
        == 1;
}

CardAuditResult audit(QSqlDatabase db, const CardContext &context, const Kind &kind, const QString &number,
                      const CardAudit::Shown &shown, const RechargeSettings &rule)
{
    Prompt &prompt = Prompt::instance();
    const std::optional<Document> doc = readDocument(db, kind, number);
    if (!doc) {
        prompt.inform(CardAudit::VoidedElsewhere);
        return CardAuditResult::Refused;
    }
    if (CardAudit::isAudited(db, kind.table, number)) {
        prompt.inform(CardAudit::AlreadyAudited);
        return CardAuditResult::Refused;
    }
    if (const QString refusal = documentRefusal(kind, *doc); !refusal.isEmpty()) {
        prompt.inform(refusal);
        return refusal == CardAudit::Failed ? CardAuditResult::Failed : CardAuditResult::Refused;
    }
    if (!creditFollowsRule(*doc, rule)) {
        prompt.inform(CreditAgainstRule);
        return CardAuditResult::Refused;
    }
    Card card;
    if (const QString refusal = cardRefusal(db, kind, doc->card, card, false); !refusal.isEmpty()) {
        prompt.inform(refusal);
        return CardAuditResult::Refused;
    }
    return CardAudit::runClaimed(db, kind.table, number, [&] {
        // What is posted is what was checked: a save that got in before the claim fails the audit.
        CardAudit::requireAsShown(db, kind.table, number, shown);
        const std::optional<Document> now = readDocument(db, kind, number);
        if (!now || now->card != doc->card || now->change != doc->change || now->received != doc->received
            || now->receivedBlank != doc->receivedBlank)
            throw CardAudit::Stop{};
        Card locked;
        if (const QString refusal = cardRefusal(db, kind, now->card, locked, true); !refusal.isEmpty())
            throw CardAudit::Stop{refusal};
        if (!changeBalance(db, kind, locked.id, now->change))
            throw CardAudit::Stop{kind.table == Points.table ? PointsBelowZero : QString()};
        markInUse(db, QStringLiteral("ICCardMsg"), QStringLiteral("CardNo"), locked.cardNo);
        if (kind.table != Recharge.table)
            return;
        LedgerDocument ledger;
        ledger.period = context.period;
        ledger.number = number;
        ledger.partner = locked.cardNo;
        ledger.operatorName = context.operatorName;
        ledger.date = now->date;
        ledger.amount = now->received;
        ledger.credited = now->change;
        postLedger(db, LedgerKind::CardRecharge, ledger);
    });
}

} // namespace

CardAuditResult auditRecharge(QSqlDatabase db, const CardContext &context, const QString &number,
                              const CardAudit::Shown &shown, const RechargeSettings &rule)
{
    return audit(db, context, Recharge, number, shown, rule);
}

CardAuditResult auditPoints(QSqlDatabase db, const CardContext &context, const QString &number, const CardAudit::Shown &shown)
{
    return audit(db, context, Points, number, shown, {});
}
