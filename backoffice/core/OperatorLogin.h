#pragma once

#include <QSqlDatabase>
#include <QString>
#include <optional>

// Logging an operator in and changing the logged-in operator's password. Passwords are
// compared with their Argon2id hashes in this program, never in SQL, and never logged.
namespace OperatorLogin {

inline const QString OperatorRole = QStringLiteral("系统操作员");

struct Operator
{
    QString number;
    QString name;
    QString moduleRights;
    QString depotRights;
};

// The name of the operator with that number; nothing when no operator has it.
std::optional<QString> operatorName(QSqlDatabase db, const QString &number);

// The operator when the number belongs to an operator and the password matches.
std::optional<Operator> authenticate(QSqlDatabase db, const QString &number, const QString &password);

enum class PasswordChange { Changed, WrongOldPassword };

// Changes the password of the operator with that number when the old password matches.
PasswordChange changePassword(QSqlDatabase db, const QString &number, const QString &oldPassword,
                              const QString &newPassword);

} // namespace OperatorLogin
