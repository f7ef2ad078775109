/*
 * Holds the fixed texts and statuses of the five card actions and carries out the four status
 * changes. Each action maps to a Transition that is built once, on first use. refusal compares a
 * card's status with the transition's from. change runs the password check, this refusal and a
 * conditional update of ICCardMsg inside ConflictRetry, and says the outcome only after the
 * retried transaction has ended. The replacement has a Transition for its right, its refusal and
 * its success text, but its save is CardReplacement::replace.
 */
#include "CardStatus.h"

#include "CardUse.h"
#include "CardValues.h"

#include "common/db/ConflictRetry.h"
#include "common/db/Sql.h"
#include "common/db/TransactionGuard.h"
#include "common/text/CardPassword.h"
#include "common/ui/ErrorGuard.h"
#include "common/ui/Prompt.h"

#include <QSqlQuery>

namespace CardStatus {

namespace {

// Each table is a function-local static, built the first time it is asked for and shared by every
// later call. The fields follow Transition's order: right, from, refusal ending, title, to, log
// text, success text.
const Transition &reportLost()
{
    static const Transition t{QStringLiteral("会员卡挂失"), CardValues::On, QStringLiteral(",不能挂失！"), QStringLiteral("会员卡挂失"),
                              Lost, QStringLiteral("会员卡挂失，卡号为:"), QStringLiteral("挂失成功！")};
    return t;
}
const Transition &found()
{
    static const Transition t{QStringLiteral("会员卡解挂"), Lost, QStringLiteral(",不能解挂！"), QStringLiteral("会员卡解挂"),
                              CardValues::On, QStringLiteral("会员卡解挂，卡号为:"), QStringLiteral("解挂成功！")};
    return t;
}
const Transition &disable()
{
    static const Transition t{QStringLiteral("会员卡禁用"), CardValues::On, QStringLiteral(",不能禁用！"),
                              QStringLiteral("会员卡禁用"), CardValues::Off, QStringLiteral("会员卡禁用，卡号为:"),
                              QStringLiteral("禁用成功！")};
    return t;
}
const Transition &enable()
{
    static const Transition t{QStringLiteral("会员卡启用"), CardValues::Off, QStringLiteral(",不能启用！"),
                              QStringLiteral("会员卡启用"), CardValues::On, QStringLiteral("会员卡启用，卡号为:"),
                              QStringLiteral("启用成功！")};
    return t;
}
// Only the right, from, refusal ending and success text are set. With no title, the status panel
// cannot turn it back into an action, and with no to, change never applies it.
const Transition &replace()
{
    static const Transition t{QStringLiteral("会员卡换卡"), CardValues::On, QStringLiteral(",不能换卡！"), QString(),
                              QString(), QString(), QStringLiteral("换卡成功！")};
    return t;
}

} // namespace

const Transition &transitionOf(Action action)
{
    switch (action) {
    case Action::ReportLost: return reportLost();
    case Action::Found: return found();
    case Action::Disable: return disable();
    case Action::Enable: return enable();
    // Replace, and any value outside the enumeration, falls through to the replacement's table.
    case Action::Replace: break;
    }
    return replace();
}

std::optional<Action> actionOfTitle(const QString &title)
{
    // Only the four status actions are tried, so the replacement's empty title, or any other label
    // text, gives none.
    for (Action action : {Action::ReportLost, Action::Found, Action::Disable, Action::Enable}) {
        if (transitionOf(action).title == title)
            return action;
    }
    return std::nullopt;
}

std::optional<MemberCard> readCard(QSqlDatabase db, const QVariant &cardId)
{
    // A null id means no card is selected, and no query is run.
    if (cardId.isNull())
        return std::nullopt;
    QSqlQuery q =
        Sql::exec(db, QStringLiteral("select CardNo, CardNNo, CardStat, dPass from ICCardMsg where id=?"), {cardId});
    if (!q.next())
        return std::nullopt;
    return MemberCard{q.value(0).toString(), q.value(1).toString(), q.value(2).toString(), q.value(3).toString()};
}

QString refusal(Action action, const QString &currentStatus)
{
    const Transition &t = transitionOf(action);
    // A status equal to from, and only that, allows the action. Example: Disable on a card whose
    // status is 禁用 gives 会员卡当前状态为:"禁用",不能禁用！
    if (currentStatus == t.from)
        return {};
    return QStringLiteral("会员卡当前状态为:\"") + currentStatus + QStringLiteral("\"") + t.refusalEnding;
}

bool editorMayChangeStatus(QSqlDatabase db, const QVariant &cardId)
{
    // A null id is never in use, so the status of a card that is not yet saved may be set freely.
    return !CardUse::inUse(db, cardId);
}

Outcome change(QSqlDatabase db, const QVariant &cardId, Action action, const QString &typedPassword,
               const std::function<void(const QString &)> &writeLog)
{
    // Returns Refused without any prompt.
    if (action == Action::Replace)
        return Outcome::Refused; // the replacement panel saves through CardReplacement
    Prompt &prompt = Prompt::instance();
    const std::optional<MemberCard> card = readCard(db, cardId);
    if (!card)
        return Outcome::NoCard;
    if (!CardPassword::matches(card->password, typedPassword)) {
        prompt.inform(WrongPassword);
        return Outcome::WrongPassword;
    }
    const Transition &t = transitionOf(action);
    // This first check uses the status read before the transaction; the conditional update below
    // checks it again.
    QString refused = refusal(action, card->status);
    if (!refused.isEmpty()) {
        prompt.inform(refused);
        return Outcome::Refused;
    }
    try {
        ConflictRetry::run(db, [&] {
            // Cleared on every attempt, because ConflictRetry may run the body again, and a
            // refusal from an earlier attempt must not outlive a later successful one.
            refused.clear();
            TransactionGuard tx(db);
            // Another workstation may have changed the card since it was shown: the change applies
            // only to the status the member was asked about.
            const int changed = Sql::execAffected(
                db, QStringLiteral("update ICCardMsg set CardStat=? where id=? and CardStat=?"), {t.to, cardId, t.from});
            // No row matched, so the card was changed or deleted since it was read. Its status is
            // read again for the message; a card that is gone is refused with an empty status
            // named. Returning leaves the guard without a commit.
            if (changed != 1) {
                const std::optional<MemberCard> now = readCard(db, cardId);
                refused = refusal(action, now ? now->status : QString());
                return;
            }
            // The log line is written inside the transaction, before the commit, so if writing it
            // throws, the commit is never reached.
            writeLog(t.logText + card->number);
            tx.commit();
        });
    } catch (...) {
        // Any exception that escapes the retries is reported here, and the change counts as failed
        // with no further prompt.
        ErrorGuard::reportCurrentException();
        return Outcome::Failed;
    }
    if (!refused.isEmpty()) {
        prompt.inform(refused);
        return Outcome::Refused;
    }
    prompt.inform(t.succeeded);
    return Outcome::Changed;
}

} // namespace CardStatus
