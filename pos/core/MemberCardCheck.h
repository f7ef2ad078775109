#pragma once

#include <QDate>
#include <QSqlDatabase>
#include <QString>
#include <QVariant>

// Whether a card swiped or typed at the till may be attached to the bill: read on the member
// connection by its member number or its inner code (MemberCardLookup).
namespace MemberCardCheck {

inline const QString UnknownMessage = QStringLiteral("没有此卡信息！");
inline const QString DisabledMessage = QStringLiteral("此卡已禁用！");
inline const QString LostMessage = QStringLiteral("此卡已挂失！");
inline const QString ExpiredMessage = QStringLiteral("此卡有效期已过！");
inline const QString WrongPasswordMessage = QStringLiteral("密码错误！");

struct Outcome
{
    enum class Kind {
        Nothing,        // no card number typed
        Refused,        // `message` says why
        NeedsPassword,  // the card has a password and none was typed
        Accepted,
    };
    Kind kind = Kind::Nothing;
    QString message;
    bool clearCard = false;     // the card box is emptied and takes the focus
    bool clearPassword = false; // the password box is emptied and takes the focus
    QVariant cardId;            // ICCardMsg.id when accepted
};

// A card reported lost is refused at the till as a disabled one is: whoever holds it is not the
// member who reported it.
Outcome check(QSqlDatabase member, const QString &card, const QString &password, const QDate &today);

} // namespace MemberCardCheck
