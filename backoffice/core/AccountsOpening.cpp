#include "AccountsOpening.h"

#include "common/db/Sql.h"
#include "common/db/SqlDates.h"
#include "common/db/SqlDialect.h"
#include "common/db/TransactionGuard.h"

void openAccounts(QSqlDatabase db, QDate date)
{
    // Two workstations opening the accounts at once must not both add a product row.
    TransactionGuard tx(db);
    SqlDialect::of(db).lockForTransaction(db, QStringLiteral("CorvaneSoft"));
    const QString day = SqlDates::dateText(date);
    if (Sql::execAffected(db, QStringLiteral("update CorvaneSoft set isKaiZhang=1,KZDate=?"), {day}) == 0)
        Sql::exec(db, QStringLiteral("insert into CorvaneSoft(isKaiZhang,KZDate) values(1,?)"), {day});
    tx.commit();
}
