/*
 * Claims a row by switching its isFlag from 0 to 1 in one update on a bound key, and reports
 * whether this call made that change.
 */
#include "DocumentClaim.h"

#include "common/db/KeptStatements.h"
#include "common/db/Sql.h"

bool claimDocument(QSqlDatabase db, const QString &headerTable, const QString &number)
{
    return claimRow(db, headerTable, QStringLiteral("DH"), number);
}

bool claimRow(QSqlDatabase db, const QString &table, const QString &keyColumn, const QVariant &key)
{
    Sql::requireIdentifier(table);
    Sql::requireIdentifier(keyColumn);
    // Zero rows means the key is missing or the row was already flagged; only exactly one changed
    // row counts as claimed.
    return Sql::execAffectedKept(db, QStringLiteral("update %1 set isFlag=1 where %2=? and isFlag=0").arg(table, keyColumn),
                                 {key})
        == 1;
}
