/*
 * Marks a row in use with one update on a bound key; the isFlag<>1 filter leaves rows already
 * marked untouched.
 */
#include "InUseMarks.h"

#include "common/db/Sql.h"

void markInUse(QSqlDatabase db, const QString &table, const QString &keyColumn, const QString &key)
{
    Sql::requireIdentifier(table);
    Sql::requireIdentifier(keyColumn);
    Sql::exec(db, QStringLiteral("update %1 set isFlag=1 where %2=? and isFlag<>1").arg(table, keyColumn), {key});
}
