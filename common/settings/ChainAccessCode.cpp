/*
 * Keeps the access code's hash in a DataDictionary settings row and checks typed codes against it.
 */
#include "ChainAccessCode.h"

#include "SettingDefinitions.h"
#include "common/db/Sql.h"
#include "common/text/PasswordHash.h"

namespace ChainAccessCode {

namespace {

QString storedHash(QSqlDatabase db)
{
    // Matches 编号 case-insensitively and takes the first row by id; both callers treat an empty
    // value as no code set.
    return Sql::scalar(db, QStringLiteral("select 值 from DataDictionary where 名称=? and lower(编号)=? order by id"),
                       {SettingDefinitions::RowKind, SettingName.toLower()})
        .toString();
}

} // namespace

bool isSet(QSqlDatabase db)
{
    return !storedHash(db).isEmpty();
}

Check check(QSqlDatabase db, const QString &typed)
{
    const QString hash = storedHash(db);
    if (hash.isEmpty())
        return Check::NotSet;
    return text::verifyPassword(hash, typed) ? Check::Right : Check::Wrong;
}

void storeHash(QSqlDatabase db, const QString &hash)
{
    // Updates every matching row and rewrites 编号 in SettingName's exact case; a row is inserted
    // only when none matched.
    const int updated = Sql::execAffected(
        db, QStringLiteral("update DataDictionary set 编号=?, 值=? where 名称=? and lower(编号)=?"),
        {SettingName, hash, SettingDefinitions::RowKind, SettingName.toLower()});
    if (updated == 0)
        Sql::exec(db, QStringLiteral("insert into DataDictionary(名称,编号,值) values(?,?,?)"),
                  {SettingDefinitions::RowKind, SettingName, hash});
}

} // namespace ChainAccessCode
