#include "DocumentClaim.h"

#include "common/db/Sql.h"

bool claimDocument(QSqlDatabase db, const QString &headerTable, const QString &number)
{
    Sql::requireIdentifier(headerTable);
    return Sql::execAffected(db, QStringLiteral("update %1 set isFlag=1 where DH=? and isFlag=0").arg(headerTable),
                             {number})
        == 1;
}
