#pragma once

#include <QSqlDatabase>
#include <QStringList>

// Schema steps 5 and 6: on PostgreSQL the goods' keyword columns (code, mnemonic, name, and the
// model the current stock also searches) get trigram
// indexes on their case-blind keys, the very expressions the keyword filters compare, so a
// filter reads the matching rows instead of every goods item. SQLite needs none: its narrow
// browse index already serves the filters. A server without the pg_trgm extension, or a login
// that may not create it, keeps working without these indexes, only slower.
namespace KeywordIndexes {

// Indexes of the given Goods columns. The caller owns the transaction.
void create(QSqlDatabase db, const QStringList &columns);
// The same for another table's columns.
void create(QSqlDatabase db, const QString &table, const QStringList &columns);

} // namespace KeywordIndexes
