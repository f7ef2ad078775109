#include "TransactionGuard.h"

#include "DataSet.h"
#include "Sql.h"
#include "SqlDialect.h"

#include <QHash>
#include <QList>

namespace {

// Nesting depth per connection, and the work held for the end of the transactions. The programs
// run all database work on the user-interface thread; a connection can only be used on the thread
// that opened it, so each thread keeps its own (a test plays a second workstation on a thread).
QHash<QString, int> &depths()
{
    thread_local QHash<QString, int> map;
    return map;
}

QList<std::function<void()>> &heldWork()
{
    thread_local QList<std::function<void()>> work;
    return work;
}

QString savepoint(int level)
{
    return QStringLiteral("tx_level_%1").arg(level);
}

// Runs what was held for the end of the transactions, in the order it came. A failure of held work
// must not look like a failure of the transaction that has just ended, so none escapes.
void runHeldWork()
{
    while (!TransactionGuard::anyActive() && !heldWork().isEmpty()) {
        const std::function<void()> work = heldWork().takeFirst();
        try {
            work();
        } catch (...) {
        }
    }
}

} // namespace

TransactionGuard::TransactionGuard(QSqlDatabase db)
    : m_db(std::move(db))
{
    int &depth = depths()[m_db.connectionName()];
    const int level = depth + 1;
    if (level == 1) {
        DataSet::fetchPendingRows(m_db);
        Sql::run(m_db, SqlDialect::of(m_db).beginStatement());
    }
    else
        Sql::run(m_db, QStringLiteral("savepoint ") + savepoint(level));
    depth = level;
    m_level = level;
}

TransactionGuard::~TransactionGuard()
{
    if (m_finished)
        return;
    try {
        rollback();
    } catch (...) {
        // A destructor must not throw; the connection reports the failure on its next use.
    }
}

void TransactionGuard::commit()
{
    if (m_finished)
        return;
    finish();
    if (m_level > 1) {
        Sql::run(m_db, QStringLiteral("release savepoint ") + savepoint(m_level));
        return;
    }
    endOutermost(QStringLiteral("commit"));
}

void TransactionGuard::rollback()
{
    if (m_finished)
        return;
    finish();
    if (m_level > 1) {
        Sql::run(m_db, QStringLiteral("rollback to savepoint ") + savepoint(m_level));
        Sql::run(m_db, QStringLiteral("release savepoint ") + savepoint(m_level));
        return;
    }
    endOutermost(QStringLiteral("rollback"));
}

void TransactionGuard::finish()
{
    m_finished = true;
    depths()[m_db.connectionName()] = m_level - 1;
}

// The transaction is over on our side whatever the statement reports (a lost connection ends it
// too), so what was held for its end is said even when the statement fails.
void TransactionGuard::endOutermost(const QString &statement)
{
    try {
        Sql::run(m_db, statement);
    } catch (...) {
        // A refused commit (a deferred constraint) leaves SQLite's transaction open: end it, or
        // the next transaction could not begin and a later commit would keep this work.
        if (statement == QStringLiteral("commit")) {
            try {
                Sql::run(m_db, QStringLiteral("rollback"));
            } catch (...) {
            }
        }
        runHeldWork();
        throw;
    }
    runHeldWork();
}

bool TransactionGuard::isActive(const QSqlDatabase &db)
{
    return depths().value(db.connectionName()) > 0;
}

bool TransactionGuard::anyActive()
{
    for (int depth : std::as_const(depths())) {
        if (depth > 0)
            return true;
    }
    return false;
}

void TransactionGuard::whenNoneActive(std::function<void()> work)
{
    if (!anyActive()) {
        work();
        return;
    }
    heldWork().append(std::move(work));
}
