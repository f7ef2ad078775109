/*
 * Keeps prepared server statements per connection: one table, guarded by a mutex, maps each
 * QSqlDriver to its connection name, its client handle and its statements keyed by SQL text.
 * keptStatement finds or creates the entry under the lock, and runStatement prepares it on its
 * first run, binds values by position and executes outside the lock. The Sql::*Kept functions
 * finish the query at once. KeptStatement holds the shared pointer instead, so its rows stay
 * readable even if the table drops the entry. SQLite bypasses the table.
 */
#include "KeptStatements.h"

#include "DbError.h"
#include "Sql.h"
#include "SqlDialect.h"

#include <QHash>
#include <QMutex>
#include <QSqlDriver>
#include <QSqlError>
#include <utility>

// The prepared flag lets an entry be created under the lock and prepared later, on its first run,
// outside it.
struct KeptQuery
{
    QSqlQuery query;
    bool prepared = false;
};

namespace {

using Kept = KeptQuery;

// Statement texts vary with the number of codes a lock names; a few dozen cover a till's and an
// audit's use, and a connection that has run more starts over.
constexpr int Capacity = 64;

struct Connection
{
    QString name;
    const void *handle = nullptr; // the client library's connection the statements were prepared on
    QHash<QString, std::shared_ptr<Kept>> statements;
};

QMutex keptLock;
QHash<const QSqlDriver *, Connection> kept;

// The driver's handle is a QVariant holding a pointer; that pointer identifies the client
// connection and is null when there is none.
const void *handleOf(const QSqlDatabase &db)
{
    const QVariant handle = db.driver()->handle();
    return handle.isValid() && handle.constData() ? *static_cast<const void *const *>(handle.constData()) : nullptr;
}

std::shared_ptr<Kept> keptStatement(const QSqlDatabase &db, const QString &sql)
{
    const QSqlDriver *driver = db.driver();
    const void *handle = handleOf(db);
    // What is dropped here may end a server statement: done once the lock is let go.
    QHash<QString, std::shared_ptr<Kept>> dropped;
    std::shared_ptr<Kept> statement;
    {
        QMutexLocker locker(&keptLock);
        auto found = kept.find(driver);
        if (found == kept.end()) {
            found = kept.insert(driver, Connection{db.connectionName(), handle, {}});
            // When the driver is destroyed, its entry is taken out under the lock; the statements
            // it held are destroyed as gone leaves scope, after the lock is released.
            QObject::connect(driver, &QObject::destroyed, [driver] {
                Connection gone;
                {
                    QMutexLocker locker(&keptLock);
                    gone = kept.take(driver);
                }
            });
        }
        Connection &connection = *found;
        // Example: with 64 statements kept, the next request, even for a kept text, clears them
        // all and starts over with one.
        if (connection.handle != handle || connection.statements.size() >= Capacity) {
            // Opened anew without a word, or full: prepared again from here on.
            dropped.swap(connection.statements);
            connection.handle = handle;
        }
        // Callers with the same text on one driver share one query object.
        statement = connection.statements.value(sql);
        if (!statement) {
            statement = std::make_shared<Kept>(Kept{Sql::newQuery(db), false});
            connection.statements.insert(sql, statement);
        }
    }
    return statement;
}

QSqlQuery &runStatement(Kept &statement, const QString &sql, const QVariantList &params)
{
    QSqlQuery &query = statement.query;
    // Ends any result left from the previous run before binding anew.
    query.finish();
    if (!statement.prepared) {
        if (!query.prepare(sql))
            throw DbError(sql, query.lastError());
        statement.prepared = true;
    }
    // Values bind by position: params[0] to the first placeholder.
    for (int i = 0; i < params.size(); ++i)
        query.bindValue(i, Sql::bindable(params[i]));
    if (!query.exec())
        throw DbError(sql, query.lastError());
    return query;
}

} // namespace

namespace Sql {

void execKept(QSqlDatabase db, const QString &sql, const QVariantList &params)
{
    if (SqlDialect::of(db).isSqlite()) {
        exec(db, sql, params);
        return;
    }
    const std::shared_ptr<Kept> statement = keptStatement(db, sql);
    // Finished at once: nothing is read, and the server's result is released.
    runStatement(*statement, sql, params).finish();
}

QVariant scalarKept(QSqlDatabase db, const QString &sql, const QVariantList &params)
{
    if (SqlDialect::of(db).isSqlite())
        return scalar(db, sql, params);
    const std::shared_ptr<Kept> statement = keptStatement(db, sql);
    QSqlQuery &query = runStatement(*statement, sql, params);
    const QVariant value = query.next() ? query.value(0) : QVariant();
    query.finish();
    return value;
}

int execAffectedKept(QSqlDatabase db, const QString &sql, const QVariantList &params)
{
    if (SqlDialect::of(db).isSqlite())
        return execAffected(db, sql, params);
    const std::shared_ptr<Kept> statement = keptStatement(db, sql);
    QSqlQuery &query = runStatement(*statement, sql, params);
    // Read before finish, which ends the result.
    const int affected = query.numRowsAffected();
    query.finish();
    return affected;
}

void forgetKept(const QString &connectionName)
{
    QList<Connection> dropped;
    {
        QMutexLocker locker(&keptLock);
        for (auto it = kept.begin(); it != kept.end(); ++it) {
            // Entries match by name; their statements are swapped into dropped and destroyed after
            // the lock is let go. The entries themselves stay, with their handle, and fill again
            // on their next use.
            if (it->name == connectionName) {
                Connection gone;
                gone.statements.swap(it->statements);
                dropped.append(std::move(gone));
            }
        }
    }
}

int keptCount(const QSqlDatabase &db)
{
    QMutexLocker locker(&keptLock);
    const auto found = kept.constFind(db.driver());
    return found == kept.cend() ? 0 : int(found->statements.size());
}

} // namespace Sql

KeptStatement::KeptStatement(QSqlDatabase db, QString sql)
    : m_db(std::move(db))
    , m_sql(std::move(sql))
{
    // On SQLite this object prepares its own statement once and never touches the shared table.
    if (SqlDialect::of(m_db).isSqlite())
        m_local = std::make_unique<PreparedStatement>(m_db, m_sql);
}

KeptStatement::~KeptStatement() = default;

QSqlQuery &KeptStatement::run(const QVariantList &values)
{
    if (m_local)
        return m_local->run(values);
    // Looked up on every run: the connection may have been opened again since the last.
    m_kept = keptStatement(m_db, m_sql);
    return runStatement(*m_kept, m_sql, values);
}

int KeptStatement::runAffected(const QVariantList &values)
{
    return run(values).numRowsAffected();
}
