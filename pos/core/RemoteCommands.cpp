/*
 * Collects the pending remote commands from DataDictionary in id order and marks each collected
 * row done in one transaction. It returns the texts without running any of them; a stock rebuild
 * is only logged as declined.
 */
#include "RemoteCommands.h"

#include "common/db/Sql.h"
#include "common/db/TransactionGuard.h"

#include <QList>

namespace RemoteCommands {

QStringList run(QSqlDatabase db)
{
    QStringList commands;
    QList<QVariant> ids;
    QSqlQuery rows = Sql::exec(db, QStringLiteral("select id, 值 from DataDictionary where 名称=? order by id"), {Pending});
    while (rows.next()) {
        ids << rows.value(0);
        commands << rows.value(1).toString();
    }
    // Releases the select's result before the updates run on the same connection.
    rows.finish();
    if (ids.isEmpty())
        return commands;
    for (const QString &command : std::as_const(commands)) {
        if (command.trimmed() == StockRebuild)
            qInfo("remote command %s declined: the stock is kept as posted", qPrintable(command));
    }
    TransactionGuard tx(db);
    for (const QVariant &id : std::as_const(ids))
        Sql::exec(db, QStringLiteral("update DataDictionary set 名称=? where id=? and 名称=?"), {Done, id, Pending});
    tx.commit();
    return commands;
}

} // namespace RemoteCommands
