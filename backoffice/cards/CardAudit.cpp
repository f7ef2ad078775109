/*
 * Holds the checks and the transaction runner for auditing a card document. Checks made before the
 * transaction read the stored header, card and lines. Inside it, runClaimed claims the document
 * and runs the caller's work, which requireAsShown or stopShortItems may stop by throwing Stop.
 * runClaimed turns every throw into a rollback with its prompts and returns Audited, Refused or
 * Failed.
 */
#include "CardAudit.h"

#include "CardCheck.h"

#include "common/db/ConflictRetry.h"
#include "common/db/DataSet.h"
#include "common/db/ServerClock.h"
#include "common/db/Sql.h"
#include "common/db/SqlDates.h"
#include "common/text/Decimal.h"
#include "common/db/TransactionGuard.h"
#include "common/posting/DocumentClaim.h"
#include "common/posting/MemberCardLookup.h"
#include "common/posting/PostingRefused.h"
#include "common/ui/ErrorGuard.h"
#include "common/ui/Prompt.h"

namespace CardAudit {

void stopShortItems(const QStringList &items)
{
    // The message itself says the audit failed, so insteadOfFailed is set and runClaimed shows
    // only this message.
    throw Stop{QStringLiteral("审核失败！项目：“") + items.join(u',') + QStringLiteral("” 数量不足！"), true};
}

bool isAudited(QSqlDatabase db, const QString &headerTable, const QString &number)
{
    // The table name is pasted into the SQL, so it must pass as an identifier; the number is
    // bound.
    Sql::requireIdentifier(headerTable);
    // Only an isFlag of exactly 1 counts as audited.
    return Sql::scalar(db, QStringLiteral("select isFlag from %1 where DH=?").arg(headerTable), {number}).toInt() == 1;
}

QString cardRefusal(QSqlDatabase db, const QString &cardText, bool countCard)
{
    const QVariant id = MemberCardLookup::cardId(db, cardText);
    QSqlQuery row = Sql::exec(db, QStringLiteral("select CardStat, isJC, YX_Date from ICCardMsg where id=?"), {id});
    CardState card;
    // A card whose id is null or has no row keeps the default state with found false, so the
    // shared check reports no such card.
    if (!id.isNull() && row.next())
        card = {true, row.value(0).toString().trimmed(), row.value(1).toString().trimmed(),
                row.value(2).isNull() ? QDate() : SqlDates::toDate(row.value(2))};
    // Expiry is judged by the server's date, so every workstation decides the same way.
    return ::cardRefusal(card, serverNow(db).date(), countCard);
}

QString documentRefusal(QSqlDatabase db, const QString &lineTable, const QString &number, const QVariant &toPay)
{
    Sql::requireIdentifier(lineTable);
    // The checks run in order: a document without lines is refused before its amount is looked at.
    if (Sql::scalar(db, QStringLiteral("select count(*) from %1 where DH=?").arg(lineTable), {number}).toInt() == 0)
        return QStringLiteral("明细为空，不能审核！");
    if (Decimal::fromVariant(toPay).isNegative())
        return QStringLiteral("实收金额不能为负数！");
    return {};
}

namespace {

// Numbers compare as numbers when both sides parse, so a shown "12.50" matches a stored 12.5. An
// empty value on either side matches only if both are empty; anything else compares as trimmed
// text.
bool shownAsStored(const QString &shown, const QVariant &stored)
{
    const QString text = shown.trimmed();
    const QString kept = DataSet::displayText(stored, DataSet::isNumericType(stored.metaType())).trimmed();
    if (text.isEmpty() || kept.isEmpty())
        return text.isEmpty() && kept.isEmpty();
    const std::optional<Decimal> shownNumber = Decimal::parse(text);
    bool storedIsNumber = false;
    const Decimal storedNumber = Decimal::fromVariant(stored, &storedIsNumber);
    if (shownNumber && storedIsNumber)
        return *shownNumber == storedNumber;
    return text == kept;
}

} // namespace

void requireAsShown(QSqlDatabase db, const QString &headerTable, const QString &number, const Shown &shown)
{
    if (shown.isEmpty())
        return;
    Sql::requireIdentifier(headerTable);
    QStringList columns;
    // Every column name is also pasted into the SQL and checked as an identifier.
    for (const auto &[column, text] : shown) {
        Sql::requireIdentifier(column);
        columns << column;
    }
    QSqlQuery stored = Sql::exec(
        db, QStringLiteral("select %1 from %2 where DH=?").arg(columns.join(u','), headerTable), {number});
    // No header row means the document was removed, which is reported as voided elsewhere.
    if (!stored.next())
        throw Stop{VoidedElsewhere, true};
    // Stored values are read by position, in the same order as the shown pairs.
    for (int i = 0; i < shown.size(); ++i) {
        if (!shownAsStored(shown.at(i).second, stored.value(i)))
            throw Stop{ChangedElsewhere, true};
    }
}

CardAuditResult runClaimed(QSqlDatabase db, const QString &headerTable, const QString &number,
                           const std::function<void()> &work)
{
    Prompt &prompt = Prompt::instance();
    // Set again by each retry run and read only after a run returns without throwing.
    bool claimed = true;
    try {
        // Two workstations posting to the same card and items may meet on a server: the one it
        // ends runs again.
        ConflictRetry::run(db, [&] {
            TransactionGuard tx(db);
            claimed = claimDocument(db, headerTable, number);
            if (!claimed)
                return;
            work();
            tx.commit();
        });
    } catch (const Stop &stop) {
        if (!stop.message.isEmpty())
            prompt.inform(stop.message);
        if (!stop.insteadOfFailed)
            prompt.inform(Failed);
        return CardAuditResult::Failed;
    } catch (const PostingRefused &refusal) {
        prompt.inform(refusal.message());
        prompt.inform(Failed);
        return CardAuditResult::Failed;
    } catch (...) {
        // Any other exception gets the busy message when it ended during conflict handling, and
        // the failure text otherwise.
        ErrorGuard::reportCurrentExceptionAs(ConflictRetry::handlingConflict() ? ErrorGuard::BusyMessage : Failed);
        return CardAuditResult::Failed;
    }
    // A claim that failed means the document was already audited: nothing was done, and the result
    // is Refused.
    if (!claimed) {
        prompt.inform(AlreadyAudited);
        return CardAuditResult::Refused;
    }
    prompt.inform(Succeeded);
    return CardAuditResult::Audited;
}

} // namespace CardAudit
