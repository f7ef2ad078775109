#pragma once

#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QVariantList>

// One statement text for any number of rows. On a server every column travels as one array
// parameter, so a document's rows take one round trip whatever their number, and the text stays the
// same from one document to the next (kept prepared); `serverSql` reads the arrays with unnest, each
// `?` cast to its array type. On SQLite, which runs in-process, `rowSql` runs once a row, prepared
// once.
class BatchStatement
{
public:
    BatchStatement(QSqlDatabase db, QString serverSql, QString rowSql);

    // Each row holds one value a column, in the order of the statements' placeholders.
    void run(const QList<QVariantList> &rows);

private:
    QSqlDatabase m_db;
    QString m_serverSql;
    QString m_rowSql;
};

namespace Sql {

// The text of a server array of these values, bound as one value and cast in the statement
// (`= any(cast(? as text[]))`): every element quoted, a null as NULL.
QString arrayLiteral(const QVariantList &values);
QString arrayLiteral(const QStringList &texts);

} // namespace Sql
