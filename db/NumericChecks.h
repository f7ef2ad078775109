#pragma once

#include <QSqlDatabase>
#include <QString>

// On SQLite a column's declared type is only a preference: a text that does not read as a number
// ("", "1,000", "abc") is kept as text in a numeric column, and sums and comparisons then treat it
// as whatever its leading digits say. Every column declared numeric (amounts, quantities, costs,
// flags, counters) therefore carries a check on the type actually stored, written into its table's
// definition. A number bound as text ("12.5") still becomes a number first: the check sees the value
// after the column's affinity has converted it. PostgreSQL's numeric types refuse text by themselves.
namespace NumericChecks {

// The check of one column, as it stands in a table definition.
QString checkOf(const QString &column);

// Gives every numeric column of every table its check, rebuilding the tables that lack one (their
// rows, indexes, statistics and id sequence kept; the views and triggers of the store made again).
// A blank text in such a column becomes NULL, as an empty optional number is stored. Any other
// text is refused with a DbError that names its table, column and row, before anything changed.
// Runs inside the caller's transaction. Nothing to do on PostgreSQL, nor once every column has
// its check.
void add(QSqlDatabase db);

} // namespace NumericChecks
