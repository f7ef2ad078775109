/*
 * Looks up operators in PerMsg by number and checks or replaces password hashes through the text
 * helpers. The name lookup and the login also filter on the operator role. Every value goes in as
 * a bound parameter through Sql::exec.
 */
#include "OperatorLogin.h"

#include "common/db/Sql.h"
#include "common/text/PasswordHash.h"

namespace OperatorLogin {

std::optional<QString> operatorName(QSqlDatabase db, const QString &number)
{
    // Only the first matching row is read, and its name comes back trimmed.
    QSqlQuery query = Sql::exec(db, QStringLiteral("select FName from PerMsg where GongZuo=? and FNo=?"),
                                {OperatorRole, number.trimmed()});
    if (!query.next())
        return std::nullopt;
    return query.value(0).toString().trimmed();
}

std::optional<Operator> authenticate(QSqlDatabase db, const QString &number, const QString &password)
{
    QSqlQuery query = Sql::exec(
        db, QStringLiteral("select FNo, FName, M_QuanXian, D_QuanXian, PassWord from PerMsg where GongZuo=? and FNo=?"),
        {OperatorRole, number});
    // Several rows may share a number. Each stored hash is tried in turn, and the first one that
    // verifies decides the operator returned.
    while (query.next()) {
        if (text::verifyPassword(query.value(4).toString(), password))
            return Operator{query.value(0).toString().trimmed(), query.value(1).toString().trimmed(),
                            query.value(2).toString(), query.value(3).toString()};
    }
    return std::nullopt;
}

PasswordChange changePassword(QSqlDatabase db, const QString &number, const QString &oldPassword,
                              const QString &newPassword)
{
    // Unlike the two lookups above, this one does not filter by role. Only the first row with the
    // number is checked.
    QSqlQuery query = Sql::exec(db, QStringLiteral("select id, PassWord from PerMsg where FNo=?"), {number});
    if (!query.next() || !text::verifyPassword(query.value(1).toString(), oldPassword))
        return PasswordChange::WrongOldPassword;
    const QVariant id = query.value(0);
    // The update goes by id, so only the row whose hash was just verified changes.
    Sql::exec(db, QStringLiteral("update PerMsg set PassWord=? where id=?"), {text::hashPassword(newPassword), id});
    return PasswordChange::Changed;
}

} // namespace OperatorLogin
