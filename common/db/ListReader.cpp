#include "ListReader.h"

#include "DbError.h"
#include "Sql.h"
#include "SqlDialect.h"
#include "TransactionGuard.h"

#include <QSqlDriver>
#include <QSqlError>
#include <QSqlField>
#include <QSqlQuery>
#include <QSet>

namespace {

// ---------------------------------------------------------------------------------------------
// Placeholders

struct Piece
{
    QString text;
    bool isName = false; // a ":name" placeholder, its name in text
};

bool isNameStart(QChar c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || c == u'_';
}

bool isNameChar(QChar c)
{
    return isNameStart(c) || (c >= u'0' && c <= u'9');
}

// The SQL text cut into plain text and ":name" placeholders. Quoted strings, quoted identifiers and
// comments are plain text whatever they hold; "::" is a cast. Our SQL writes no E'' strings, so a
// quote always ends at the next quote ('' reads as two strings side by side, which is the same).
QList<Piece> pieces(const QString &sql)
{
    QList<Piece> out;
    QString text;
    const qsizetype size = sql.size();
    auto copyUpTo = [&](qsizetype from, qsizetype end) {
        end = end < 0 ? size : qMin(end, size);
        text += QStringView(sql).mid(from, end - from);
        return end;
    };
    for (qsizetype i = 0; i < size;) {
        const QChar c = sql[i];
        const QChar next = i + 1 < size ? sql[i + 1] : QChar();
        if (c == u'\'' || c == u'"') {
            const qsizetype close = sql.indexOf(c, i + 1);
            i = copyUpTo(i, close < 0 ? -1 : close + 1);
        } else if (c == u'-' && next == u'-') {
            i = copyUpTo(i, sql.indexOf(u'\n', i));
        } else if (c == u'/' && next == u'*') {
            const qsizetype close = sql.indexOf(QStringLiteral("*/"), i + 2);
            i = copyUpTo(i, close < 0 ? -1 : close + 2);
        } else if (c == u':' && next == u':') {
            i = copyUpTo(i, i + 2);
        } else if (c == u':' && isNameStart(next) && (i == 0 || !isNameChar(sql[i - 1]))) {
            qsizetype end = i + 1;
            while (end < size && isNameChar(sql[end]))
                ++end;
            if (!text.isEmpty())
                out.append({std::exchange(text, {}), false});
            out.append({sql.mid(i + 1, end - i - 1), true});
            i = end;
        } else {
            text += c;
            ++i;
        }
    }
    if (!text.isEmpty())
        out.append({text, false});
    return out;
}

// As the driver tells a bound NULL from a value.
bool isNullValue(const QVariant &value)
{
    if (!value.isValid() || value.isNull())
        return true;
    if (value.typeId() == QMetaType::QString)
        return value.toString().isNull();
    if (value.typeId() == QMetaType::QByteArray)
        return value.toByteArray().isNull();
    return false;
}

// A value as a literal of the SQL text. Every value but a byte array goes as quoted text: a quoted
// literal has no type until its place in the statement gives it one, as a parameter of a prepared
// statement has none, so a number compared with a text column means what it means when bound.
// The driver quotes it exactly as it quotes the values of its own EXECUTE statements.
QString literalOf(const QVariant &param, const QSqlDriver &driver)
{
    const QVariant value = Sql::bindable(param);
    if (isNullValue(value))
        return QStringLiteral("NULL");
    if (value.typeId() == QMetaType::QByteArray) {
        QSqlField field(QStringLiteral("value"), value.metaType());
        field.setValue(value);
        return driver.formatValue(field);
    }
    // Sql::bindable has refused a NUL, which would end the statement inside the quotes (libpq
    // sends statements as C strings).
    QSqlField field(QStringLiteral("value"), QMetaType(QMetaType::QString));
    field.setValue(value.toString());
    return driver.formatValue(field);
}

// The quoting above is sound only while the session reads backslashes in strings literally
// (standard_conforming_strings) and the driver knows it, so that it doubles quotes and nothing else.
void requireStandardStrings(const QSqlDriver &driver)
{
    QSqlField probe(QStringLiteral("value"), QMetaType(QMetaType::QString));
    probe.setValue(QStringLiteral("\\'"));
    if (driver.formatValue(probe) != QStringLiteral("'\\'''"))
        throw DbError(QStringLiteral("the list reader connection does not read strings as standard_conforming_strings=on"));
}

// ---------------------------------------------------------------------------------------------
// Reader connections

QString readerName(const QSqlDatabase &store)
{
    return store.connectionName() + QStringLiteral("/list-reader");
}

// One reader connection per store connection.
struct Reader
{
    int cursors = 0;        // open cursors; the read transaction is open while there are any
    int generation = 0;     // moves on whenever the transaction ends early: older cursors are gone
    const void *session = nullptr; // the driver's connection handle the transaction belongs to
};

// A connection serves only the thread that opened it, so each thread keeps its own readers: two
// threads listing at once (a till and an audit of one process) never share the table.
QHash<QString, Reader> &readers()
{
    thread_local QHash<QString, Reader> map;
    return map;
}

// The store connection's options with standard_conforming_strings on from the session's start,
// where the driver learns how to quote.
QString readerOptions(const QString &options)
{
    // A list reads a screen of its cursor at a time and is seldom read to its end: the planner
    // should favour plans that hand over the first rows at once (its default assumes a tenth).
    // Compiling a long list's plan to machine code (JIT) costs a first screen a few hundred
    // milliseconds and pays off only for a list read whole.
    const QString setting = QStringLiteral("-c standard_conforming_strings=on -c cursor_tuple_fraction=0.01 -c jit=off");
    const qsizetype at = options.indexOf(QStringLiteral("options='"));
    if (at >= 0) {
        const qsizetype close = options.indexOf(u'\'', at + 9);
        if (close > at) {
            QString merged = options;
            merged.insert(close, u' ' + setting);
            return merged;
        }
    }
    return options + (options.isEmpty() ? QString() : QStringLiteral(";")) + QStringLiteral("options='") + setting + u'\'';
}

bool sameServer(const QSqlDatabase &reader, const QSqlDatabase &store)
{
    return reader.driverName() == store.driverName() && reader.hostName() == store.hostName()
        && reader.port() == store.port() && reader.databaseName() == store.databaseName()
        && reader.userName() == store.userName() && reader.password() == store.password()
        && reader.connectOptions() == readerOptions(store.connectOptions());
}

const void *sessionOf(const QSqlDatabase &db)
{
    const QVariant handle = db.driver()->handle();
    return handle.isValid() ? *static_cast<const void *const *>(handle.constData()) : nullptr;
}

// Ends the reader's transaction after a failure: its cursors are gone with it.
void abandon(const QString &name, Reader &reader)
{
    QSqlDatabase db = QSqlDatabase::database(name, false);
    if (db.isOpen()) {
        QSqlQuery rollback(db);
        rollback.exec(QStringLiteral("rollback"));
    }
    reader.cursors = 0;
    ++reader.generation;
}

// The reader connection of the store connection, open and of the same server, database and login.
QSqlDatabase readerOf(const QSqlDatabase &store)
{
    const QString name = readerName(store);
    Reader &reader = readers()[name];
    QSqlDatabase db = QSqlDatabase::contains(name) ? QSqlDatabase::database(name, false) : QSqlDatabase();
    if (db.isValid() && !sameServer(db, store)) {
        // The store connection was opened again elsewhere: lists follow it there.
        db.close();
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(name);
    }
    if (!db.isValid()) {
        db = QSqlDatabase::cloneDatabase(store, name);
        db.setConnectOptions(readerOptions(store.connectOptions()));
    }
    const bool reopened = !db.isOpen();
    if (reopened && !db.open())
        throw DbError(QStringLiteral("list reader connection"), db.lastError());
    if (reopened || sessionOf(db) != reader.session) {
        // A new session holds no transaction and no cursor of ours.
        reader.session = sessionOf(db);
        reader.cursors = 0;
        ++reader.generation;
    }
    requireStandardStrings(*db.driver());
    return db;
}

QSqlQuery run(QSqlDatabase db, const QString &statement, const QString &reported)
{
    QSqlQuery query(db);
    query.setForwardOnly(false);
    query.setNumericalPrecisionPolicy(QSql::HighPrecision);
    if (!query.exec(statement))
        throw DbError(reported, query.lastError());
    return query;
}

void appendRows(QSqlQuery &query, int columns, int rows, QVector<ListReader::Row> &out)
{
    if (query.size() > 0)
        out.reserve(out.size() + (rows < 0 ? query.size() : qMin(rows, query.size())));
    for (int taken = 0; (rows < 0 || taken < rows) && query.next(); ++taken) {
        ListReader::Row row(columns);
        for (int c = 0; c < columns; ++c)
            row[c] = query.value(c);
        out.push_back(std::move(row));
    }
}

// ---------------------------------------------------------------------------------------------
// Readers

// Steps through a statement on the store connection.
class QueryReader final : public ListReader
{
public:
    QueryReader(QSqlQuery query, QString sql, QString connection)
        : m_query(std::move(query))
        , m_sql(std::move(sql))
        , m_connection(std::move(connection))
        , m_record(m_query.record())
    {
    }

    QSqlRecord record() const override { return m_record; }
    QString connectionName() const override { return m_connection; }
    int buffered() const override
    {
        if (m_query.isForwardOnly() || m_query.size() < 0)
            return 0;
        return m_query.size() - (m_query.at() + 1);
    }
    bool read(int rows, QVector<Row> &out) override
    {
        const qsizetype before = out.size();
        appendRows(m_query, int(m_record.count()), rows, out);
        if (rows >= 0 && out.size() - before == rows)
            return true;
        const QSqlError error = m_query.lastError();
        m_query.finish();
        if (error.isValid())
            throw DbError(m_sql, error);
        return false;
    }

private:
    QSqlQuery m_query;
    QString m_sql;
    QString m_connection;
    QSqlRecord m_record;
};

// A server-side cursor on the reader connection, fetched a page at a time.
class CursorReader final : public ListReader
{
public:
    CursorReader(const QSqlDatabase &store, const QString &sql, const QHash<QString, QVariant> &params, int firstRows)
        : m_name(readerName(store))
        , m_sql(sql)
    {
        thread_local int cursors = 0;
        m_cursor = QStringLiteral("ds_list_%1").arg(++cursors);
        QSqlDatabase db = readerOf(store);
        Reader &reader = readers()[m_name];
        const QString declare =
            QStringLiteral("declare %1 no scroll cursor for %2").arg(m_cursor, withLiterals(db, sql, params));
        m_generation = reader.generation;
        try {
            if (reader.cursors == 0)
                run(db, QStringLiteral("begin transaction isolation level read committed, read only"), m_sql);
            ++reader.cursors;
            m_open = true;
            run(db, declare, m_sql);
            fetchInto(firstRows, m_page, &m_record);
        } catch (...) {
            fail();
            throw;
        }
    }
    ~CursorReader() override
    {
        try {
            close();
        } catch (...) {
            // The reader reports a failed connection on its next use.
        }
    }

    QSqlRecord record() const override { return m_record; }
    QString connectionName() const override { return m_name; }
    int buffered() const override { return int(m_page.size()); }

    bool read(int rows, QVector<Row> &out) override
    {
        const int fromPage = rows < 0 ? int(m_page.size()) : qMin(rows, int(m_page.size()));
        for (int i = 0; i < fromPage; ++i)
            out.push_back(std::move(m_page[i]));
        m_page.remove(0, fromPage);
        if (rows >= 0 && fromPage == rows)
            return !m_page.isEmpty() || m_open;
        if (m_open)
            fetchInto(rows < 0 ? -1 : rows - fromPage, out, nullptr);
        return m_open;
    }

private:
    // Fetches the next `rows` rows (all when negative); a short page means the cursor is done.
    void fetchInto(int rows, QVector<Row> &out, QSqlRecord *record)
    {
        requireCurrent();
        const QString statement = rows < 0 ? QStringLiteral("fetch all from ") + m_cursor
                                           : QStringLiteral("fetch forward %1 from %2").arg(rows).arg(m_cursor);
        QSqlQuery page;
        try {
            page = run(QSqlDatabase::database(m_name, false), statement, m_sql);
        } catch (...) {
            fail();
            throw;
        }
        if (record)
            *record = page.record();
        const bool done = rows < 0 || page.size() < rows;
        appendRows(page, int(page.record().count()), -1, out);
        if (done)
            close();
    }

    void requireCurrent() const
    {
        if (readers().value(m_name).generation != m_generation)
            throw DbError(m_sql, QSqlError(QStringLiteral("the list was cut short by a failure of its reader; open it again"),
                                           {}, QSqlError::ConnectionError));
    }

    // Lets go of the cursor; the last one ends the read transaction.
    void close()
    {
        if (!m_open)
            return;
        m_open = false;
        Reader &reader = readers()[m_name];
        if (reader.generation != m_generation)
            return;
        QSqlDatabase db = QSqlDatabase::database(m_name, false);
        try {
            run(db, QStringLiteral("close ") + m_cursor, m_sql);
            if (--reader.cursors == 0)
                run(db, QStringLiteral("commit"), m_sql);
        } catch (...) {
            abandon(m_name, reader);
        }
    }

    void fail()
    {
        m_open = false;
        Reader &reader = readers()[m_name];
        if (reader.generation == m_generation)
            abandon(m_name, reader);
    }

    QString m_name;
    QString m_sql;
    QString m_cursor;
    QSqlRecord m_record;
    QVector<Row> m_page; // fetched when the list opened, not handed over yet
    int m_generation = -1;
    bool m_open = false;
};

} // namespace

QString ListReader::withLiterals(const QSqlDatabase &db, const QString &sql, const QHash<QString, QVariant> &params)
{
    QString text;
    for (const Piece &piece : pieces(sql))
        text += piece.isName ? literalOf(params.value(piece.text.toLower()), *db.driver()) : piece.text;
    return text;
}

QSqlQuery ListReader::statement(const QSqlDatabase &db, const QString &sql, const QHash<QString, QVariant> &params)
{
    QSqlQuery query = Sql::newQuery(db);
    if (!query.prepare(sql))
        throw DbError(sql, query.lastError());
    bindNames(query, sql, params);
    return query;
}

void ListReader::bindNames(QSqlQuery &query, const QString &sql, const QHash<QString, QVariant> &params)
{
    QSet<QString> bound;
    for (const Piece &piece : pieces(sql)) {
        if (piece.isName && !bound.contains(piece.text)) {
            bound.insert(piece.text);
            query.bindValue(u':' + piece.text, Sql::bindable(params.value(piece.text.toLower())));
        }
    }
}

std::unique_ptr<ListReader> ListReader::open(const QSqlDatabase &db, const QString &sql,
                                             const QHash<QString, QVariant> &params, int firstRows)
{
    if (!SqlDialect::of(db).isSqlite() && db.isOpen() && !TransactionGuard::isActive(db))
        return std::make_unique<CursorReader>(db, sql, params, firstRows);
    QSqlQuery query = statement(db, sql, params);
    if (!query.exec())
        throw DbError(sql, query.lastError());
    return std::make_unique<QueryReader>(std::move(query), sql, db.connectionName());
}
