/*
 * Decides whether a card may go on the bill by reading its ICCardMsg row on the member connection
 * and testing, in turn, that it exists, its state, its validity date and its password. Each
 * refusal carries a message and which box to empty; an empty card number gives the Nothing
 * outcome.
 */
#include "MemberCardCheck.h"

#include "common/db/Sql.h"
#include "common/db/SqlDates.h"
#include "common/posting/MemberCardLookup.h"
#include "common/text/CardPassword.h"

#include <QSqlQuery>

namespace MemberCardCheck {

namespace {

Outcome refused(const QString &message, bool clearCard, bool clearPassword = false)
{
    Outcome outcome;
    outcome.kind = Outcome::Kind::Refused;
    outcome.message = message;
    outcome.clearCard = clearCard;
    outcome.clearPassword = clearPassword;
    return outcome;
}

bool expired(const QVariant &validUntil, const QDate &today)
{
    // A null or blank date never expires, nor does one that does not parse. The last day still
    // counts: valid until the 10th, a card is accepted on the 10th and refused on the 11th.
    if (validUntil.isNull() || validUntil.toString().trimmed().isEmpty())
        return false;
    const QDate last = SqlDates::toDate(validUntil);
    return last.isValid() && today > last;
}

} // namespace

Outcome check(QSqlDatabase member, const QString &card, const QString &password, const QDate &today)
{
    if (card.isEmpty())
        return {};
    QSqlQuery row = Sql::exec(member, QStringLiteral("select id, dPass, CardStat, YX_Date from ICCardMsg where id=?"),
                              {MemberCardLookup::cardId(member, card)});
    if (!row.next())
        return refused(UnknownMessage, false);
    const QString state = row.value(2).toString().trimmed();
    if (state == QStringLiteral("禁用"))
        return refused(DisabledMessage, true);
    if (state == QStringLiteral("挂失"))
        return refused(LostMessage, true);
    if (expired(row.value(3), today))
        return refused(ExpiredMessage, true);
    const QString stored = row.value(1).toString();
    // State and date come first, so a disabled, lost or expired card is refused before a password
    // is asked; a card without a stored password needs none.
    if (!stored.isEmpty()) {
        if (password.isEmpty()) {
            Outcome waiting;
            waiting.kind = Outcome::Kind::NeedsPassword;
            return waiting;
        }
        // A wrong password empties only the password box; the card stays.
        if (!CardPassword::matches(stored, password))
            return refused(WrongPasswordMessage, false, true);
    }
    Outcome accepted;
    accepted.kind = Outcome::Kind::Accepted;
    accepted.cardId = row.value(0);
    return accepted;
}

} // namespace MemberCardCheck
