/*
 * Helpers through which the database code runs SQL. Values are converted before binding into forms
 * both engines read alike. Queries use high numeric precision and are forward-only on SQLite.
 * Failures throw DbError with the statement. Names that are pasted into SQL text must pass a
 * plain-identifier check.
 */
#include "Sql.h"

#include "DbError.h"
#include "SqlDates.h"
#include "SqlDialect.h"
#include "common/text/Decimal.h"

#include <QRegularExpression>
#include <QSqlError>

namespace Sql {

namespace {

// A NUL ends a text where libpq reads it and SQLite's does not, and SQLite drops a leading byte-order
// mark: either would make a value mean one thing on one engine and another on the other.
bool isRefusedText(const QVariant &value)
{
    if (value.typeId() != QMetaType::QString)
        return false;
    const QString text = value.toString();
    return text.contains(QChar(0)) || text.contains(QChar(0xFEFF));
}

} // namespace

QVariant bindable(const QVariant &value)
{
    if (isRefusedText(value))
        throw DbError(QStringLiteral("a value holds a NUL character or a byte-order mark, which the database does not take"));
    if (value.typeId() == qMetaTypeId<Decimal>())
        return value.value<Decimal>().toString();
    switch (value.typeId()) {
    case QMetaType::QDate:
        // A null date binds as a null of text type, the same type a filled date binds as.
        return value.isNull() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(SqlDates::dateText(value.toDate()));
    case QMetaType::QDateTime:
        return value.isNull() ? QVariant(QMetaType(QMetaType::QString))
                              : QVariant(SqlDates::dateTimeText(value.toDateTime()));
    case QMetaType::QTime:
        return value.isNull() ? QVariant(QMetaType(QMetaType::QString))
                              : QVariant(value.toTime().toString(QStringLiteral("HH:mm:ss")));
    case QMetaType::Bool:
        // true binds as 1 and false as 0.
        return value.toBool() ? 1 : 0;
    default:
        return value;
    }
}

QSqlQuery newQuery(const QSqlDatabase &db)
{
    QSqlQuery query(db);
    // Queries on a server stay scrollable; only SQLite's are forward-only.
    query.setForwardOnly(SqlDialect::of(db).isSqlite());
    // HighPrecision returns numeric columns as text, so Decimal reads them exactly.
    query.setNumericalPrecisionPolicy(QSql::HighPrecision);
    return query;
}

QSqlQuery exec(QSqlDatabase db, const QString &sql, const QVariantList &params)
{
    QSqlQuery query = newQuery(db);
    if (!query.prepare(sql))
        throw DbError(sql, query.lastError());
    for (const QVariant &p : params)
        query.addBindValue(bindable(p));
    if (!query.exec())
        throw DbError(sql, query.lastError());
    return query;
}

QVariant scalar(QSqlDatabase db, const QString &sql, const QVariantList &params)
{
    QSqlQuery query = exec(db, sql, params);
    // No row gives an invalid QVariant.
    return query.next() ? query.value(0) : QVariant();
}

int execAffected(QSqlDatabase db, const QString &sql, const QVariantList &params)
{
    return exec(db, sql, params).numRowsAffected();
}

void run(QSqlDatabase db, const QString &sql)
{
    // Executes the text directly, without preparing, binding or newQuery's settings, so it suits
    // statements without parameters.
    QSqlQuery query(db);
    if (!query.exec(sql))
        throw DbError(sql, query.lastError());
}

bool isIdentifier(const QString &name)
{
    // A name must start with a letter or underscore, followed by letters, digits or underscores of
    // any script. "Goods_1" passes; "1x", "a b" and "t;x" fail.
    static const QRegularExpression plain(QStringLiteral("^[\\p{L}_][\\p{L}\\p{N}_]*$"));
    return plain.match(name).hasMatch();
}

void requireIdentifier(const QString &name)
{
    if (!isIdentifier(name))
        throw DbError(QStringLiteral("not a plain identifier: ") + name);
}

} // namespace Sql
