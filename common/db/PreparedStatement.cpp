/*
 * Keeps one query per statement, prepared on its first run and bound afresh on each later run.
 * Every live statement is listed by connection name, so that a lost connection can make all of
 * them drop their query and prepare again. Every failure throws DbError carrying the statement
 * text.
 */
#include "PreparedStatement.h"

#include "DbError.h"
#include "KeptStatements.h"
#include "ListReader.h"
#include "Sql.h"
#include "SqlDialect.h"

#include <QMutex>
#include <QSqlError>

namespace {

// Guards `living`, which constructors and destructors change from whichever thread they run on.
QMutex livingLock;
QMultiHash<QString, PreparedStatement *> living; // by connection name

} // namespace

PreparedStatement::PreparedStatement(QSqlDatabase db, QString sql)
    : m_db(std::move(db))
    , m_query(Sql::newQuery(m_db))
    , m_sql(std::move(sql))
{
    QMutexLocker locker(&livingLock);
    living.insert(m_db.connectionName(), this);
}

PreparedStatement::~PreparedStatement()
{
    QMutexLocker locker(&livingLock);
    living.remove(m_db.connectionName(), this);
}

void PreparedStatement::connectionLost(const QString &connectionName)
{
    {
        QMutexLocker locker(&livingLock);
        // QMultiHash keeps equal keys together, so the walk from constFind stops at the first
        // other key.
        for (auto it = living.constFind(connectionName); it != living.cend() && it.key() == connectionName; ++it)
            it.value()->forget();
    }
    Sql::forgetKept(connectionName);
}

void PreparedStatement::forget()
{
    // A fresh query lets go of the old one. With m_prepared false, the next run prepares the
    // statement again on the reopened connection.
    m_query = Sql::newQuery(m_db);
    m_prepared = false;
}

void PreparedStatement::prepareOnce()
{
    // SQLite keeps a statement that was not read to its end open until it is reset.
    m_query.finish();
    if (!m_prepared) {
        if (!m_query.prepare(m_sql))
            throw DbError(m_sql, m_query.lastError());
        m_prepared = true;
    }
}

QSqlQuery &PreparedStatement::exec()
{
    if (!m_query.exec())
        throw DbError(m_sql, m_query.lastError());
    return m_query;
}

QSqlQuery &PreparedStatement::run(const QVariantList &values)
{
    prepareOnce();
    // Binds by position from 0 and converts through Sql::bindable. A text holding a NUL or a
    // byte-order mark therefore throws before the statement runs.
    for (int i = 0; i < values.size(); ++i)
        m_query.bindValue(i, Sql::bindable(values[i]));
    return exec();
}

QSqlQuery &PreparedStatement::runNamed(const QHash<QString, QVariant> &values)
{
    prepareOnce();
    ListReader::bindNames(m_query, m_sql, values);
    return exec();
}

int PreparedStatement::runAffected(const QVariantList &values)
{
    return run(values).numRowsAffected();
}
