#pragma once

#include "PreparedStatement.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <memory>

// Statements that run for every document a workstation posts (the claim, the clock, the stock
// locks, the ledger rows), kept prepared on a server connection for as long as it stays open.
// Sql::exec prepares, runs and drops its statement: three round trips where a kept statement
// takes one, and a posting that holds stock rows locked makes every other till wait on them.
//
// The statements of a connection go when its driver goes; a connection that is closed and opened
// again must be announced through PreparedStatement::connectionLost first, as for every prepared
// statement. On SQLite, which prepares in-process, they run as Sql::exec runs them.
//
// Statements whose rows are read run through a KeptStatement.
namespace Sql {

void execKept(QSqlDatabase db, const QString &sql, const QVariantList &params = {});
// First column of the first row; a null QVariant when there is no row.
QVariant scalarKept(QSqlDatabase db, const QString &sql, const QVariantList &params = {});
// Rows changed by an insert, update or delete.
int execAffectedKept(QSqlDatabase db, const QString &sql, const QVariantList &params = {});

// Drops the statements kept on the connection of that name (PreparedStatement::connectionLost
// calls it).
void forgetKept(const QString &connectionName);
// How many statements the connection keeps prepared.
int keptCount(const QSqlDatabase &db);

} // namespace Sql

struct KeptQuery;

// A statement whose rows are read, or one an object runs again and again (every line of a
// posting): on a server the connection's kept statement, on SQLite prepared once for this
// object's life.
class KeptStatement
{
public:
    KeptStatement(QSqlDatabase db, QString sql);
    ~KeptStatement();

    KeptStatement(const KeptStatement &) = delete;
    KeptStatement &operator=(const KeptStatement &) = delete;

    // The query stands before its first row; read it before the next run, which starts afresh.
    QSqlQuery &run(const QVariantList &values);
    int runAffected(const QVariantList &values);

private:
    QSqlDatabase m_db;
    QString m_sql;
    std::unique_ptr<PreparedStatement> m_local;
    std::shared_ptr<KeptQuery> m_kept; // the one run last, alive while its rows are read
};
