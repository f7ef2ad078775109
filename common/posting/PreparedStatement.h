#pragma once

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QVariantList>

// A statement prepared on its first run and run again with new values: an audit runs the same few
// statements for every line of its document, and preparing each anew would cost as much again on
// a server. Values are bound as Sql::exec binds them; a failure throws DbError.
class PreparedStatement
{
public:
    PreparedStatement(QSqlDatabase db, QString sql);

    PreparedStatement(const PreparedStatement &) = delete;
    PreparedStatement &operator=(const PreparedStatement &) = delete;

    // The query stands before its first row; read it, then the next run starts afresh.
    QSqlQuery &run(const QVariantList &values);
    // Rows changed by an insert, update or delete.
    int runAffected(const QVariantList &values);

    const QString &sql() const { return m_sql; }

private:
    QSqlQuery m_query;
    QString m_sql;
    bool m_prepared = false;
};
