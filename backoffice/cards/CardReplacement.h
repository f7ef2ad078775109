#pragma once

#include <QSqlDatabase>
#include <QString>
#include <QVariant>

// Replacing a member card by a new one: the card keeps its row (type, functions, balances, expiry,
// password) under the new number and inner code, and everything kept under its old number or
// inner code follows it in the same transaction: stored-value and points movements, count
// balances, count top-ups, consumptions, till bills and the ledger rows of its card documents.
namespace CardReplacement {

inline const QString Succeeded = QStringLiteral("换卡成功！");
inline const QString Failed = QStringLiteral("换卡失败！");
inline const QString NumberEmpty = QStringLiteral("新卡卡号不能为空！");
inline const QString InnerCodeEmpty = QStringLiteral("新卡卡内码不能为空！");

// What the card's memo says after a replacement.
QString memoFor(const QString &oldNumber);

enum class Outcome {
    Replaced,
    NoCard,         // no card is selected (or it is gone): nothing happens
    WrongPassword,  // said; the password box takes the focus
    NumberEmpty,    // said; the new number's box takes the focus
    InnerCodeEmpty, // said; the new inner code's box takes the focus
    NumberTaken,    // a value is another card's number or inner code: said, nothing changed
    Refused,        // the card's status does not allow a replacement (said)
    Failed,         // rolled back, "换卡失败！" said
};

// The replacement panel's save. The new values are taken without surrounding blanks. Every
// message is said after the transaction ended.
Outcome replace(QSqlDatabase db, const QVariant &cardId, const QString &typedPassword, const QString &newNumber,
                const QString &newInnerCode);

} // namespace CardReplacement
