/*
 * Creates trigram GIN indexes on PostgreSQL for the named columns. Each index covers the column's
 * case-blind key from CodeKeys rather than the raw column. On any other dialect, or when the
 * extension cannot be created, it returns without touching the schema.
 */
#include "KeywordIndexes.h"

#include "common/db/CodeKeys.h"
#include "common/db/Sql.h"
#include "common/db/SqlDialect.h"
#include "common/db/TransactionGuard.h"

namespace KeywordIndexes {

namespace {

bool trigramsAvailable(QSqlDatabase db)
{
    // A savepoint of its own: a refused extension must not abort the upgrade's transaction.
    TransactionGuard attempt(db);
    try {
        Sql::run(db, QStringLiteral("create extension if not exists pg_trgm"));
        attempt.commit();
        return true;
    } catch (const std::exception &e) {
        qWarning("keyword filters will read every goods item: %s", e.what());
        return false;
    }
}

} // namespace

void create(QSqlDatabase db, const QStringList &columns)
{
    create(db, QStringLiteral("Goods"), columns);
}

void create(QSqlDatabase db, const QString &table, const QStringList &columns)
{
    const SqlDialect dialect = SqlDialect::of(db);
    if (!dialect.isPostgres() || !trigramsAvailable(db))
        return;
    Sql::requireIdentifier(table);
    for (const QString &name : columns) {
        Sql::requireIdentifier(name);
        // The index is named from table and column, so Goods and FName give Goods_FName_Trigrams.
        // "if not exists" lets the step run again over indexes that are already there.
        Sql::run(db, QStringLiteral("create index if not exists %1_%2_Trigrams on %1 using gin (%3 gin_trgm_ops)")
                         .arg(table, name, CodeKeys::keyOf(dialect, name)));
    }
}

} // namespace KeywordIndexes
