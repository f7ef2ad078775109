#include "TransactionGuard.h"

#include "DataSet.h"
#include "Sql.h"
#include "SqlDialect.h"

#include <QHash>

namespace {

// Nesting depth per connection. All database work runs on the user-interface thread.
QHash<QString, int> &depths()
{
    static QHash<QString, int> map;
    return map;
}

QString savepoint(int level)
{
    return QStringLiteral("tx_level_%1").arg(level);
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
    m_finished = true;
    depths()[m_db.connectionName()] = m_level - 1;
    if (m_level == 1)
        Sql::run(m_db, QStringLiteral("commit"));
    else
        Sql::run(m_db, QStringLiteral("release savepoint ") + savepoint(m_level));
}

void TransactionGuard::rollback()
{
    if (m_finished)
        return;
    m_finished = true;
    depths()[m_db.connectionName()] = m_level - 1;
    if (m_level == 1) {
        Sql::run(m_db, QStringLiteral("rollback"));
    } else {
        Sql::run(m_db, QStringLiteral("rollback to savepoint ") + savepoint(m_level));
        Sql::run(m_db, QStringLiteral("release savepoint ") + savepoint(m_level));
    }
}

bool TransactionGuard::isActive(const QSqlDatabase &db)
{
    return depths().value(db.connectionName()) > 0;
}
