/*
 * Writes any number of rows with one statement. On SQLite the row statement is prepared once and
 * run per row; on a server the rows are turned into one array literal per column and the server
 * statement runs once through Sql::execKept. arrayLiteral builds the text of those PostgreSQL
 * arrays, quoting every element.
 */
#include "BatchStatement.h"

#include "KeptStatements.h"
#include "PreparedStatement.h"
#include "Sql.h"
#include "SqlDialect.h"

BatchStatement::BatchStatement(QSqlDatabase db, QString serverSql, QString rowSql)
    : m_db(std::move(db))
    , m_serverSql(std::move(serverSql))
    , m_rowSql(std::move(rowSql))
{
}

void BatchStatement::run(const QList<QVariantList> &rows)
{
    // No rows, no statement, on either engine.
    if (rows.isEmpty())
        return;
    if (SqlDialect::of(m_db).isSqlite()) {
        PreparedStatement row(m_db, m_rowSql);
        for (const QVariantList &values : rows)
            row.run(values);
        return;
    }
    // The first row fixes the number of columns. A shorter row gives a default QVariant through
    // value(); extra values of a longer row are not sent.
    QList<QVariantList> columns(rows.first().size());
    // Rows are turned into columns: rows ("A",1) and ("B",2) become ("A","B") and (1,2), sent as
    // {"A","B"} and {"1","2"}.
    for (const QVariantList &values : rows) {
        for (qsizetype column = 0; column < columns.size(); ++column)
            columns[column].append(values.value(column));
    }
    QVariantList arrays;
    for (const QVariantList &column : std::as_const(columns))
        arrays << Sql::arrayLiteral(column);
    Sql::execKept(m_db, m_serverSql, arrays);
}

namespace Sql {

QString arrayLiteral(const QVariantList &values)
{
    QStringList elements;
    elements.reserve(values.size());
    for (const QVariant &value : values) {
        const QVariant bound = bindable(value);
        if (bound.isNull()) {
            elements << QStringLiteral("NULL");
            continue;
        }
        QString text = bound.toString();
        text.replace(u'\\', QStringLiteral("\\\\"));
        text.replace(u'"', QStringLiteral("\\\""));
        elements << u'"' + text + u'"';
    }
    // An empty list gives "{}".
    return u'{' + elements.join(u',') + u'}';
}

QString arrayLiteral(const QStringList &texts)
{
    return arrayLiteral(QVariantList(texts.cbegin(), texts.cend()));
}

} // namespace Sql
