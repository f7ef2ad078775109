#pragma once

#include <QHash>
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
    ~PreparedStatement();

    PreparedStatement(const PreparedStatement &) = delete;
    PreparedStatement &operator=(const PreparedStatement &) = delete;

    // The query stands before its first row; read it, then the next run starts afresh.
    QSqlQuery &run(const QVariantList &values);
    // The same for a statement with ":name" placeholders, each bound from `values` by its name.
    QSqlQuery &runNamed(const QHash<QString, QVariant> &values);
    // Lets go of the result read last. Outside a transaction an SQLite statement that was not read
    // to its end keeps the connection on the data as it was when the statement ran.
    void release() { m_query.finish(); }
    // Rows changed by an insert, update or delete.
    int runAffected(const QVariantList &values);

    const QString &sql() const { return m_sql; }
    bool isPrepared() const { return m_prepared; }

    // A lost server connection takes the statements prepared on it along; call this before it is
    // opened again (outside any transaction), and they prepare themselves anew on their next run.
    static void connectionLost(const QString &connectionName);

private:
    void prepareOnce();
    QSqlQuery &exec();
    void forget();

    QSqlDatabase m_db;
    QSqlQuery m_query;
    QString m_sql;
    bool m_prepared = false;
};
