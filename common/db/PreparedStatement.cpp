#include "PreparedStatement.h"

#include "DbError.h"
#include "ListReader.h"
#include "Sql.h"
#include "SqlDialect.h"

#include <QSqlError>

PreparedStatement::PreparedStatement(QSqlDatabase db, QString sql)
    : m_query(db)
    , m_sql(std::move(sql))
{
    // As Sql::exec: a forward-only PostgreSQL result would block the connection until read to its end.
    m_query.setForwardOnly(SqlDialect::of(db).isSqlite());
    m_query.setNumericalPrecisionPolicy(QSql::HighPrecision);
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
