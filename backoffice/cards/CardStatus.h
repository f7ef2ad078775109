#pragma once

#include <QSqlDatabase>
#include <QString>
#include <QVariant>
#include <functional>
#include <optional>

// The status of a member card (ICCardMsg.CardStat) and the changes the status panel makes to it.
// Every change needs the member's password; a wrong one changes nothing. The operation log names
// the card and the change, never the password.
namespace CardStatus {

inline const QString Lost = QStringLiteral("挂失");
// "启用" and "禁用" are CardValues::On and CardValues::Off.

enum class Action { ReportLost, Found, Disable, Enable, Replace };

struct Transition
{
    QString right;         // the operator's right the main window tests
    QString from;          // the only status the action is allowed from
    QString refusalEnding; // ends the refusal that names the current status
    QString title;         // the status panel's title label; empty for the replacement
    QString to;            // the new status; empty for the replacement (the status stays)
    QString logText;       // followed by the card number; empty for the replacement
    QString succeeded;
};

const Transition &transitionOf(Action action);
// The status panel's action by its title label; none for any other text.
std::optional<Action> actionOfTitle(const QString &title);

// What the status panel and the replacement panel read of the selected card.
struct MemberCard
{
    QString number;    // CardNo
    QString innerCode; // CardNNo
    QString status;    // CardStat
    QString password;  // dPass, as stored
};
// The card by its id; none when the id is null or no card has it.
std::optional<MemberCard> readCard(QSqlDatabase db, const QVariant &cardId);

inline const QString WrongPassword = QStringLiteral("会员密码错误！");

// Why the action cannot be taken on a card of this status ("会员卡当前状态为:"启用",不能解挂！"); empty
// when it can.
QString refusal(Action action, const QString &currentStatus);

// Whether the card editor may change the status of the card: only while it is not in use (see
// CardUse), a new card included. A card in use changes its status through the status panel.
bool editorMayChangeStatus(QSqlDatabase db, const QVariant &cardId);

enum class Outcome {
    Changed,
    NoCard,        // no card is selected (or it is gone): nothing happens
    WrongPassword, // said; the password box takes the focus
    Refused,       // the card's status does not allow the action (said)
    Failed,        // rolled back and said
};

// The status panel's save (the four status actions): checks the typed password against the card's, then sets the new status
// and writes the log line in one transaction, and says the outcome once it has ended.
Outcome change(QSqlDatabase db, const QVariant &cardId, Action action, const QString &typedPassword,
               const std::function<void(const QString &)> &writeLog);

} // namespace CardStatus
