#pragma once

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QVariant>
#include <QVariantList>

// The one way statements run: prepared, every value bound, failures thrown as DbError.
// Decimals, dates and times are bound in their database text forms.
namespace Sql {

// A query as every statement here runs: scrollable on PostgreSQL, whose forward-only results
// stream and block the connection until read to their end; exact numbers.
QSqlQuery newQuery(const QSqlDatabase &db);
QSqlQuery exec(QSqlDatabase db, const QString &sql, const QVariantList &params = {});
// First column of the first row; a null QVariant when there is no row.
QVariant scalar(QSqlDatabase db, const QString &sql, const QVariantList &params = {});
// Rows changed by an insert, update or delete.
int execAffected(QSqlDatabase db, const QString &sql, const QVariantList &params = {});
// A statement without values that cannot be prepared on every engine: DDL, transaction control.
void run(QSqlDatabase db, const QString &sql);

// A value in the form it is bound in. A text holding a NUL or a byte-order mark is refused
// (DbError), whatever let it through: the input boundary removes both from what is typed.
QVariant bindable(const QVariant &value);

// Table and column names that vary are pasted into SQL text, so they must be plain identifiers
// of our schema; anything else is refused before it reaches the database.
bool isIdentifier(const QString &name);
void requireIdentifier(const QString &name);

} // namespace Sql
