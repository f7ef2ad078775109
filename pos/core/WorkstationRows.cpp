/*
 * Makes sure the till named by posId has a PosMsg row; on first use it creates that row with a
 * warehouse, a walk-in client and a default client in one transaction.
 */
#include "WorkstationRows.h"

#include "common/db/Sql.h"
#include "common/db/TransactionGuard.h"
#include "common/settings/FirstRunSettings.h"

namespace WorkstationRows {

Outcome ensure(QSqlDatabase db, const QString &posId)
{
    Outcome outcome;
    TransactionGuard tx(db);
    const QVariant existing = Sql::scalar(db, QStringLiteral("select FDepot from PosMsg where FName=? order by id"), {posId});
    // An existing row returns early without a commit, and its warehouse comes from the first row
    // by id.
    if (!existing.isNull()) {
        outcome.warehouse = existing.toString();
        return outcome;
    }
    outcome.warehouse = FirstRunSettings::ensureFirstWarehouse(db).no;
    Sql::exec(db, QStringLiteral("insert into PosMsg(FName, FDepot) values (?, ?)"), {posId, outcome.warehouse});
    outcome.clientMade = FirstRunSettings::ensureWalkInClient(db);
    // A store that had no client had no default client either, whatever its row said.
    outcome.defaultClientSet = FirstRunSettings::chooseDefaultClient(db, outcome.clientMade);
    tx.commit();
    outcome.created = true;
    return outcome;
}

} // namespace WorkstationRows
