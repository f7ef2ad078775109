#include "PreparedStatement.h"

#include "common/db/DbError.h"
#include "common/db/Sql.h"
#include "common/db/SqlDialect.h"

#include <QSqlError>

PreparedStatement::PreparedStatement(QSqlDatabase db, QString sql)
    : m_query(db)
    , m_sql(std::move(sql))
{
    // As Sql::exec: a forward-only PostgreSQL result would block the connection until read to its end.
    m_query.setForwardOnly(SqlDialect::of(db).isSqlite());
    m_query.setNumericalPrecisionPolicy(QSql::HighPrecision);
}

QSqlQuery &PreparedStatement::run(const QVariantList &values)
{
    // SQLite keeps a statement that was not read to its end open until it is reset.
    m_query.finish();
    if (!m_prepared) {
        if (!m_query.prepare(m_sql))
            throw DbError(m_sql, m_query.lastError());
        m_prepared = true;
    }
    for (int i = 0; i < values.size(); ++i)
        m_query.bindValue(i, Sql::bindable(values[i]));
    if (!m_query.exec())
        throw DbError(m_sql, m_query.lastError());
    return m_query;
}

int PreparedStatement::runAffected(const QVariantList &values)
{
    return run(values).numRowsAffected();
}
