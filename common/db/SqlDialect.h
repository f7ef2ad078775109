#pragma once

#include <QSqlDatabase>
#include <QString>

class QSqlError;

// Everything that differs between the embedded SQLite database and PostgreSQL lives here;
// the rest of the code writes SQL in the subset both understand.
class SqlDialect
{
public:
    enum class Engine { Sqlite, Postgres };

    explicit SqlDialect(Engine engine) : m_engine(engine) {}
    static SqlDialect of(const QSqlDatabase &db);

    Engine engine() const { return m_engine; }
    bool isSqlite() const { return m_engine == Engine::Sqlite; }
    bool isPostgres() const { return m_engine == Engine::Postgres; }
    QString name() const { return isSqlite() ? QStringLiteral("sqlite") : QStringLiteral("postgres"); }

    // Statement that opens a write transaction. SQLite takes its write lock at once, so two
    // workstations cannot both read a counter and then write it.
    QString beginStatement() const;

    // Appended to a select that reads rows the transaction will write back: PostgreSQL locks them
    // until the transaction ends; SQLite's write transaction already holds the whole file.
    QString rowLockSuffix() const;

    // The month (1-12) and the day of the month of a date column, as integers.
    QString monthOf(const QString &column) const;
    QString dayOf(const QString &column) const;

    // The server's local time, without time zone.
    QString serverNowQuery() const;

    // Column type of a schema token such as "%m"; empty for an unknown token.
    QString columnType(const QString &token) const;

    // Serialises writers that compete for `key` until the current transaction ends
    // (SQLite: the write transaction already does this).
    void lockForTransaction(QSqlDatabase db, const QString &key) const;

    // Whether a table or view of that name exists in the connection's schema.
    bool tableExists(QSqlDatabase db, const QString &name) const;
    // Whether a table of that name, not a view, exists in the connection's schema.
    bool baseTableExists(QSqlDatabase db, const QString &name) const;

    static bool isUniqueViolation(const QSqlError &error);

    // What kind of failure an error of either engine reports, for the words the user is told.
    enum class Failure {
        ConnectionLost, // the server went away, or the database file cannot be read
        Busy,           // another workstation holds a lock longer than we wait
        SchemaMissing,  // a table or column the program needs is not there
        Other,
    };
    static Failure failureOf(const QSqlError &error);

private:
    Engine m_engine;
};
