/*
 * Hands out one prepared statement per SQL text on this cache's connection.
 */
#include "StatementCache.h"

PreparedStatement &StatementCache::statement(const QSqlDatabase &db, const QString &sql)
{
    auto found = m_statements.find(sql);
    if (found != m_statements.end())
        return **found;
    // Reaching Capacity empties the whole cache, so references from earlier calls must not be
    // kept.
    if (m_statements.size() >= Capacity)
        m_statements.clear();
    return *m_statements.insert(sql, std::make_shared<PreparedStatement>(db, sql)).value();
}
