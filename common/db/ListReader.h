#pragma once

#include <QHash>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QString>
#include <QVariant>
#include <QVector>
#include <memory>

// Where the rows of a list come from, read as they are needed so that a long list costs only the
// rows shown.
//
// SQLite steps through the statement on the store connection. On PostgreSQL the driver transfers
// a whole result before handing over its first row, unless the result streams, and a streaming
// result blocks its connection for every other statement (footer sums, look-ups, writes). So there
// a list is a server-side cursor, read a page at a time on a reader connection of its own, a clone
// of the store connection opened on first use. The reader holds one read transaction while any of
// its cursors is open and commits it when the last one closes; each cursor sees the rows
// committed when it was declared. A list opened inside a transaction of the store connection must
// see that transaction's uncommitted rows, so it is read on the store connection itself.
class ListReader
{
public:
    using Row = QVector<QVariant>;

    // Runs `sql` with its ":name" values for a list on the store connection `db`, with its first
    // `firstRows` rows at hand. Throws DbError when the statement fails.
    static std::unique_ptr<ListReader> open(const QSqlDatabase &db, const QString &sql,
                                            const QHash<QString, QVariant> &params, int firstRows);
    virtual ~ListReader() = default;

    virtual QSqlRecord record() const = 0;
    // Appends up to `rows` further rows (every row left when negative) to `out`. False when no row
    // is left after them; the reader has then let go of its statement. Throws DbError when the
    // database fails (a lost connection included); the reader is then finished too.
    virtual bool read(int rows, QVector<Row> &out) = 0;
    // Rows read from the database that read() has not handed over yet.
    virtual int buffered() const = 0;
    // The connection the rows are read on: a write there cuts short an SQLite statement.
    virtual QString connectionName() const = 0;

    // A statement on `db` with its ":name" values bound, ready to run; forward-only on SQLite.
    static QSqlQuery statement(const QSqlDatabase &db, const QString &sql, const QHash<QString, QVariant> &params);
    // Binds each ":name" placeholder of `sql`, prepared in `query`, to its value in `params`.
    static void bindNames(QSqlQuery &query, const QString &sql, const QHash<QString, QVariant> &params);
    // The SQL text with every ":name" placeholder outside quotes and comments replaced by the
    // value's literal, quoted by the driver of `db`. PostgreSQL cannot prepare a DECLARE, so a
    // cursor's values reach it this way, quoted as the driver quotes the values it binds.
    static QString withLiterals(const QSqlDatabase &db, const QString &sql, const QHash<QString, QVariant> &params);
};
