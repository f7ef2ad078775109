/*
 * Holds the rows of one query in memory for browsing and editing, read through a ListReader in
 * pages of at least 256 rows and written back to one base table. Editing follows a Browse, Edit
 * and Insert state: setValues() enters Edit, and post() either writes the row at once or, when
 * cached, only marks it for applyUpdates(), which writes the marked rows and deletions in one
 * transaction. Before any write, every list still reading on the same connection is fetched whole
 * through a per-thread registry, and after a write the row is read back so it shows defaults and
 * joined columns. Sums and counts come from memory once every row is fetched, else from the
 * database over the query without its closing order by.
 */
#include "DataSet.h"

#include "DbError.h"
#include "ListReader.h"
#include "Sql.h"
#include "SqlDates.h"
#include "SqlDialect.h"
#include "TransactionGuard.h"

#include <QMultiHash>
#include <QRegularExpression>
#include <QSet>
#include <QSqlError>
#include <QSqlField>
#include <QSqlRecord>
#include <algorithm>

namespace {

// Size of the first page, and the least size of every later page in fetchUpTo().
constexpr int FirstFetch = 256;

// Open lists by the connection they read on, so a write can fetch them whole first. A connection
// serves the one thread that opened it, so each thread keeps its own: workstations auditing on
// threads of their own never touch one hash at once.
QMultiHash<QString, DataSet *> &openLists()
{
    // thread_local: each thread sees only the lists of its own connections.
    thread_local QMultiHash<QString, DataSet *> lists;
    return lists;
}

// The query without a closing "order by": a footer sum needs no order, and an ordered inner
// query can cost SQLite a walk through an index with a table look-up per row.
QString withoutClosingOrder(const QString &sql)
{
    static const QRegularExpression orderBy(QStringLiteral("\\border\\s+by\\b"),
                                            QRegularExpression::CaseInsensitiveOption);
    // The last "order by" of the text is the one that may close it.
    qsizetype at = -1;
    for (auto it = orderBy.globalMatch(sql); it.hasNext();)
        at = it.next().capturedStart();
    if (at < 0)
        return sql;
    const QString rest = sql.mid(at);
    static const QRegularExpression unsafe(QStringLiteral("[()'\"]|\\blimit\\b|\\boffset\\b"),
                                           QRegularExpression::CaseInsensitiveOption);
    // Cut only when nothing after it could belong to a subquery or limit the rows: "select * from
    // t where a=1 order by b" loses its order, while "... order by b limit 5" or "select * from
    // (select ... order by x) q" is kept whole.
    return unsafe.match(rest).hasMatch() ? sql : sql.left(at);
}


bool sameValue(const QVariant &a, const QVariant &b, bool numeric = false)
{
    // Two nulls are equal; a null never equals a value.
    if (a.isNull() || b.isNull())
        return a.isNull() == b.isNull();
    // Compared through their display texts, so an int 5 and the text "5" count as the same value.
    return DataSet::displayText(a, numeric) == DataSet::displayText(b, numeric);
}

} // namespace

NumberNotStorable::NumberNotStorable(const QString &table, const QString &column)
    : std::range_error(QStringLiteral("数值超出范围：%1.%2 keeps at most ±99999999999.9999 and 15 significant digits")
                           .arg(table, column)
                           .toStdString())
{
}

DataSet::DataSet(QSqlDatabase db, QObject *parent)
    : QObject(parent)
    , m_db(std::move(db))
{
}

DataSet::~DataSet()
{
    // Taken out under the connection it last read on, so writes there no longer try to fetch it.
    openLists().remove(m_readOn, this);
}

void DataSet::setSql(const QString &sql)
{
    // The same query again (the next bill's lines) keeps its prepared read-back and writes.
    if (sql == m_sql)
        return;
    // A new query drops its prepared statements and the cached answer of listsPlainTableRows(),
    // both of which depend on the text.
    m_sql = sql;
    m_statements.clear();
    m_plainTableRows.reset();
}

// Case-folded characters, so field names that differ only in letter case hash alike and field
// lookups stay case-blind.
size_t qHash(const FieldName &field, size_t seed)
{
    size_t hash = seed;
    for (const QChar c : field.name)
        hash = hash * 31 + c.toCaseFolded().unicode();
    return hash;
}

void DataSet::setParam(const QString &name, const QVariant &value)
{
    // Keys are lower-case and lose a leading colon, so "Bill" and ":bill" set the same parameter.
    QString key = name.toLower();
    if (key.startsWith(u':'))
        key.remove(0, 1);
    m_params.insert(key, value);
}

QSqlQuery DataSet::prepared(const QString &sql) const
{
    return ListReader::statement(m_db, sql, m_params);
}

void DataSet::readFields(const QSqlRecord &record)
{
    // Names, index and numeric flags are rebuilt together so their positions stay aligned with the
    // row values.
    m_fields.clear();
    m_fieldIndex.clear();
    m_numeric.clear();
    for (int i = 0; i < record.count(); ++i) {
        m_fields << record.fieldName(i);
        m_fieldIndex.insert({record.fieldName(i)}, i);
        m_numeric << isNumericType(record.field(i).metaType());
    }
}

void DataSet::open()
{
    // close() runs first, so a query that fails to open leaves the list Inactive with no rows.
    close();
    showRowsOf(ListReader::open(m_db, m_sql, m_params, FirstFetch));
}

void DataSet::openKeepingRowsOnFailure()
{
    // A closed list has no rows to keep, so it simply opens.
    if (!isOpen()) {
        open();
        return;
    }
    std::unique_ptr<ListReader> reader;
    try {
        // The new query is read before anything is closed, so the rows shown stay until it
        // succeeds.
        reader = ListReader::open(m_db, m_sql, m_params, FirstFetch);
    } catch (const DbError &) {
        // On failure the query and parameters go back to those of the rows still shown, and their
        // reader is dropped, so no further page is fetched from it.
        setSql(m_shownSql);
        m_params = m_shownParams;
        dropReader();
        throw;
    }
    // Only reached once the new reader exists; close() then clears the old rows.
    close();
    showRowsOf(std::move(reader));
}

void DataSet::showRowsOf(std::unique_ptr<ListReader> reader)
{
    // Remembered to tell whether the new query's columns differ from the old.
    const QStringList fieldsBefore = m_fields;
    const QVector<bool> numericBefore = m_numeric;
    m_reader = std::move(reader);
    m_shownSql = m_sql;
    m_shownParams = m_params;
    readFields(m_reader->record());
    // Opened again on other parameters (the next bill's lines), the list keeps its prepared
    // read-back and writes; columns that changed meanwhile need them prepared anew.
    if (m_fields != fieldsBefore || m_numeric != numericBefore)
        m_statements.clear();
    // Registered under the reader's connection, so fetchPendingRows() for that connection finds
    // this list.
    m_readOn = m_reader->connectionName();
    openLists().insert(m_readOn, this);
    // Set before the first fetch, so that fetch emits rowsFetched.
    m_state = State::Browse;
    fetch(FirstFetch);
    // The first row becomes current, or -1 for an empty list.
    m_current = m_rows.isEmpty() ? -1 : 0;
    emit reset();
    emit stateChanged(m_state);
    emit currentRowChanged(m_current);
}

void DataSet::close()
{
    // Closing a closed list emits nothing.
    if (m_state == State::Inactive)
        return;
    dropReader();
    m_rows.clear();
    m_deleted.clear();
    m_current = -1;
    m_state = State::Inactive;
    emit reset();
    emit stateChanged(m_state);
}

bool DataSet::refresh(PendingChanges pending)
{
    // In cached mode, rows marked for a batch also count as unsaved.
    const bool pendingBatch = m_cached && hasPendingUpdates();
    if (isEditing() || pendingBatch) {
        // Refuse gives false without touching the edits; a post that fails also gives false and
        // nothing is read again.
        if (pending == PendingChanges::Refuse || !post())
            return false;
        // Checked again after post(), which in cached mode only marks the row; the batch is
        // written before the list is read again.
        if (m_cached && hasPendingUpdates())
            applyUpdates();
    }
    const int oldRow = m_current;
    std::optional<Row> current;
    // The current row is remembered only when it has a non-null key to find it by.
    if (oldRow >= 0 && keyColumn() >= 0 && !keyOf(m_rows[oldRow]).isNull())
        current = m_rows[oldRow];
    open();
    if (current) {
        // Asked first, so that a row the query no longer lists is not looked for through every row.
        Row row = *current;
        // Example: the row is listed (true) or the query cannot be asked (nothing), so it is found
        // in the list by key; not listed (false), so it is read from the base table and put back
        // at its old place.
        const std::optional<bool> listed = rereadFromList(row);
        if (listed.value_or(true)) {
            if (locate(keyName(), keyOf(row)))
                return true;
        } else if (rereadFromTable(row)) {
            keepRow(std::move(row), oldRow);
            return true;
        }
    }
    // Without a key to find, the same position is kept, clamped to the last row.
    if (oldRow >= 0 && !m_rows.isEmpty()) {
        fetchUpTo(oldRow);
        moveTo(qMin(oldRow, int(m_rows.size()) - 1));
    }
    return true;
}

// The row stays where the user saw it, among rows of the list read again.
void DataSet::keepRow(Row row, int at)
{
    // Fetching up to the row before keeps the rows above it in place; the position is then clamped
    // to the rows held.
    fetchUpTo(at - 1);
    at = qMin(at, int(m_rows.size()));
    row.status = RowStatus::Unchanged;
    m_rows.insert(at, std::move(row));
    emit rowsInserted(at, at);
    moveTo(at);
}

void DataSet::fetch(int rows)
{
    if (!m_reader)
        return;
    QVector<ListReader::Row> page;
    bool more = false;
    try {
        // A failed read drops the reader and goes to the caller; rows fetched before stay.
        more = m_reader->read(rows, page);
    } catch (...) {
        dropReader();
        throw;
    }
    // The end of the list releases the reader and takes the list out of the registry.
    if (!more)
        dropReader();
    const int first = int(m_rows.size());
    for (ListReader::Row &values : page)
        m_rows.push_back(Row{std::move(values), {}, RowStatus::Unchanged, {}});
    // Nothing is announced for a list being closed.
    if (!page.isEmpty() && m_state != State::Inactive)
        emit rowsFetched(first, int(m_rows.size()) - 1);
}

// Fetches until the row is there or the list has no more, in pages that grow as they go, so that
// a row far down costs few round trips.
void DataSet::fetchUpTo(int row)
{
    // Each page is as large as the rows already held: from 256 rows, reaching row 3000 fetches
    // 256, 512, 1024 and 2048, four round trips.
    while (row >= m_rows.size() && canFetchMore())
        fetch(qMax(FirstFetch, int(m_rows.size())));
}

void DataSet::dropReader()
{
    m_reader.reset();
    openLists().remove(m_readOn, this);
}

int DataSet::rowsHeld() const
{
    // Rows the reader holds but the list has not yet taken count as held.
    return rowCount() + (m_reader ? m_reader->buffered() : 0);
}

void DataSet::fetchMore(int rows)
{
    fetch(rows);
}

void DataSet::fetchAll()
{
    // -1 asks the reader for every remaining row.
    fetch(-1);
}

void DataSet::fetchPendingRows(const QSqlDatabase &db)
{
    // The lists are copied first, since fetching one whole drops its reader and removes it from
    // the registry.
    const QList<DataSet *> lists = openLists().values(db.connectionName());
    for (DataSet *list : lists)
        list->fetchAll();
}

bool DataSet::isEmpty() const
{
    return m_rows.isEmpty();
}

void DataSet::setState(State state)
{
    if (m_state == state)
        return;
    m_state = state;
    emit stateChanged(state);
}

void DataSet::moveTo(int row)
{
    // No signal when the row does not change.
    if (row == m_current)
        return;
    m_current = row;
    emit currentRowChanged(row);
}

bool DataSet::setCurrentRow(int row)
{
    // Fetched first, so a row beyond those held can be reached.
    fetchUpTo(row);
    if (row < 0 || row >= m_rows.size())
        return false;
    // Leaving a row being edited posts it; a failed post keeps the current row.
    if (row != m_current && isEditing() && !post())
        return false;
    moveTo(row);
    return true;
}

void DataSet::first()
{
    setCurrentRow(0);
}

void DataSet::last()
{
    // The last row is known only once every row is fetched.
    fetchAll();
    setCurrentRow(int(m_rows.size()) - 1);
}

bool DataSet::next()
{
    return setCurrentRow(m_current + 1);
}

bool DataSet::prior()
{
    // At the first row prior() gives false without moving.
    return m_current > 0 && setCurrentRow(m_current - 1);
}

bool DataSet::locate(const QString &field, const QVariant &value)
{
    const int column = fieldIndex(field);
    if (column < 0)
        return false;
    // Rows are fetched page by page while searching, and the first match becomes current.
    for (int row = 0;; ++row) {
        fetchUpTo(row);
        if (row >= m_rows.size())
            return false;
        if (sameValue(m_rows[row].values[column], value, m_numeric[column]))
            return setCurrentRow(row);
    }
}

void DataSet::sortBy(const QString &field, bool ascending)
{
    const int column = fieldIndex(field);
    if (column < 0)
        return;
    if (isEditing() && !post())
        return;
    // Sorting needs every row; the current row's key is kept to find it again afterwards.
    fetchAll();
    const QVariant key = m_current >= 0 ? keyOf(m_rows[m_current]) : QVariant();
    const bool numeric = m_numeric.value(column);
    auto less = [&](const Row &a, const Row &b) {
        const QVariant &x = a.values[column];
        const QVariant &y = b.values[column];
        // Nulls come before every value in ascending order.
        if (x.isNull() || y.isNull())
            return x.isNull() && !y.isNull();
        // Numeric columns compare as Decimal, others by display text in code-point order.
        if (numeric)
            return Decimal::fromVariant(x) < Decimal::fromVariant(y);
        return QString::compare(displayText(x, false), displayText(y, false)) < 0;
    };
    // Stable, so rows with equal values keep their order; descending swaps the arguments, so nulls
    // go last.
    if (ascending)
        std::stable_sort(m_rows.begin(), m_rows.end(), less);
    else
        std::stable_sort(m_rows.begin(), m_rows.end(), [&](const Row &a, const Row &b) { return less(b, a); });
    emit reset();
    // Set to -1 first, so finding the row again always emits currentRowChanged, even at its old
    // index.
    m_current = -1;
    if (!(key.isValid() && locate(keyName(), key)))
        moveTo(m_rows.isEmpty() ? -1 : 0);
}

int DataSet::fieldIndex(const QString &field) const
{
    return m_fieldIndex.value({field}, -1);
}

QVariant DataSet::value(const QString &field) const
{
    const int column = fieldIndex(field);
    if (column < 0 || m_current < 0)
        return {};
    return m_rows[m_current].values[column];
}

bool DataSet::isChanged(const QString &field) const
{
    const int column = fieldIndex(field);
    if (m_state != State::Edit || column < 0)
        return false;
    // Only an Edit has a snapshot to compare with; an inserted row reports no field changed.
    return !sameValue(m_editOriginal.values.value(column), value(m_current, column), m_numeric.value(column));
}

QVariant DataSet::value(int row, int column) const
{
    // Out of range gives an invalid QVariant.
    if (row < 0 || row >= m_rows.size() || column < 0 || column >= m_fields.size())
        return {};
    return m_rows[row].values[column];
}

// Numeric by the column type the driver reports; a Decimal value is handled separately in
// displayText().
bool DataSet::isNumericType(const QMetaType &type)
{
    switch (type.id()) {
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
        return true;
    default:
        return false;
    }
}

QString DataSet::displayText(const QVariant &value, bool numeric)
{
    if (value.isNull())
        return {};
    switch (value.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float: {
        // A value beyond the exact range is shown as the database gave it, never as an error
        // in the middle of painting a grid.
        bool exact = false;
        // Doubles that Decimal holds exactly show as decimal text; others show with 17 significant
        // digits.
        const Decimal number = Decimal::fromVariant(value, &exact);
        return exact ? number.toString() : QString::number(value.toDouble(), 'g', 17);
    }
    case QMetaType::QDate:
        return SqlDates::dateText(value.toDate());
    case QMetaType::QDateTime:
        return SqlDates::dateTimeText(value.toDateTime());
    case QMetaType::QTime:
        return value.toTime().toString(QStringLiteral("HH:mm:ss"));
    case QMetaType::Bool:
        // "True" and "False" are what flag() reads back from a text.
        return value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    default:
        break;
    }
    if (value.typeId() == qMetaTypeId<Decimal>())
        return value.value<Decimal>().toString();
    // A number held as text in a numeric column shows as Decimal would write it.
    if (numeric && value.typeId() == QMetaType::QString) {
        if (auto d = Decimal::read(value.toString()))
            return d->toString();
    }
    return value.toString();
}

QString DataSet::text(int row, int column) const
{
    return displayText(value(row, column), m_numeric.value(column));
}

QString DataSet::text(const QString &field) const
{
    return displayText(value(field), m_numeric.value(fieldIndex(field)));
}

Decimal DataSet::decimal(const QString &field) const
{
    return Decimal::fromVariant(value(field));
}

bool DataSet::flag(const QString &field) const
{
    const QVariant v = value(field);
    // Text is true only for "True" or "1"; other values are true when non-zero.
    if (v.typeId() == QMetaType::QString)
        return v.toString() == QLatin1String("True") || v.toString() == QLatin1String("1");
    return v.toInt() != 0;
}

void DataSet::setValue(const QString &field, const QVariant &value)
{
    setValues({{field, value}});
}

void DataSet::setValues(const QList<std::pair<QString, QVariant>> &values)
{
    QList<int> columns;
    columns.reserve(values.size());
    // Every field is checked before any value changes, so an unknown name throws and leaves the
    // row untouched.
    for (const auto &[field, value] : values) {
        columns << fieldIndex(field);
        if (columns.last() < 0)
            throw DbError(QStringLiteral("no field ") + field);
    }
    // A browsing list enters Edit by itself; without a current row edit() changes nothing and the
    // next check throws.
    if (m_state == State::Browse)
        edit();
    if (!isEditing())
        throw DbError(QStringLiteral("the list is not open for editing"));
    Row &row = m_rows[m_current];
    for (qsizetype i = 0; i < values.size(); ++i) {
        const int column = columns[i];
        const QVariant &value = values[i].second;
        // An emptied number box or grid cell holds no number: NULL, never a blank text.
        const bool blank = value.typeId() == QMetaType::QString && value.toString().trimmed().isEmpty();
        // Example: "  " into a price column stores NULL; the same text into a text column is kept.
        row.values[column] = blank && m_numeric.value(column) ? QVariant() : value;
        // On a new row, the given bits record which columns were set, for givesDerivedColumns().
        if (row.status == RowStatus::Inserted && column < row.given.size())
            row.given.setBit(column);
    }
    emit rowChanged(m_current);
}

void DataSet::requireWritable() const
{
    if (m_readOnly)
        throw DbError(QStringLiteral("the list is read-only"));
}

bool DataSet::append()
{
    requireWritable();
    if (m_state == State::Inactive)
        throw DbError(QStringLiteral("the list is not open"));
    if (isEditing() && !post())
        return false;
    // beforeInsert can refuse by throwing AbortPost; then nothing is added.
    try {
        if (beforeInsert)
            beforeInsert(*this);
    } catch (const AbortPost &) {
        return false;
    }
    // Every row is fetched first, so the new row stays last and no later page lands after it.
    fetchAll();
    Row row;
    row.values.resize(m_fields.size());
    row.given.resize(m_fields.size());
    row.status = RowStatus::Inserted;
    m_rows.push_back(row);
    const int index = int(m_rows.size()) - 1;
    emit rowsInserted(index, index);
    moveTo(index);
    setState(State::Insert);
    if (afterInsert)
        afterInsert(*this);
    return true;
}

void DataSet::edit()
{
    requireWritable();
    if (m_state != State::Browse || m_current < 0)
        return;
    // The snapshot serves cancel() and isChanged().
    m_editOriginal = m_rows[m_current];
    setState(State::Edit);
}

void DataSet::cancel()
{
    if (m_state == State::Insert) {
        // Views hear of the removal only once the list is consistent again, so a view that
        // moves its current row in answer finds no pending row to post.
        const int index = m_current;
        // The pending row goes before the state changes and the signal is sent.
        m_rows.remove(index);
        m_current = -1;
        setState(State::Browse);
        emit rowsRemoved(index, index);
        moveTo(m_rows.isEmpty() ? -1 : qMin(index, int(m_rows.size()) - 1));
    } else if (m_state == State::Edit) {
        // The row gets back its values from before the edit.
        m_rows[m_current] = m_editOriginal;
        setState(State::Browse);
        emit rowChanged(m_current);
    }
}

bool DataSet::post()
{
    // Nothing to post counts as posted.
    if (!isEditing())
        return true;
    try {
        if (beforePost)
            beforePost(*this);
    } catch (const AbortPost &) {
        return false;
    }
    Row &row = m_rows[m_current];
    // Cached: an unchanged row becomes Modified with the values from before its first edit; a
    // Modified row keeps that first original, so the update compares against the database's
    // values.
    if (m_cached) {
        if (row.status == RowStatus::Unchanged) {
            row.status = RowStatus::Modified;
            row.original = m_editOriginal.values;
        }
    } else {
        // A direct write compares with the snapshot; an inserted row has no original.
        if (m_state == State::Edit)
            row.original = m_editOriginal.values;
        const bool written = m_state == State::Insert ? writeInsert(row) : writeUpdate(row);
        // A refused conditional write keeps the list editing the row and tells writeStopped.
        if (!written) {
            if (writeStopped)
                writeStopped(*this);
            return false;
        }
    }
    setState(State::Browse);
    emit rowChanged(m_current);
    if (afterPost)
        afterPost(*this);
    return true;
}

bool DataSet::remove()
{
    requireWritable();
    if (m_current < 0)
        return false;
    // A row never written is removed by cancelling, without beforeDelete.
    if (m_state == State::Insert) {
        cancel();
        return true;
    }
    try {
        if (beforeDelete)
            beforeDelete(*this);
    } catch (const AbortPost &) {
        return false;
    }
    // An edit is cancelled first, so the row deleted holds its values from before the edit.
    if (m_state == State::Edit)
        cancel();
    Row row = m_rows[m_current];
    if (m_cached) {
        // In cached mode a row inserted but never written is just dropped; others wait in
        // m_deleted.
        if (row.status != RowStatus::Inserted)
            m_deleted.push_back(row);
    } else {
        writeDelete(row);
    }
    const int index = m_current;
    m_rows.remove(index);
    m_current = -1;
    emit rowsRemoved(index, index);
    moveTo(m_rows.isEmpty() ? -1 : qMin(index, int(m_rows.size()) - 1));
    return true;
}

bool DataSet::hasPendingUpdates() const
{
    if (!m_deleted.isEmpty())
        return true;
    for (const Row &row : m_rows) {
        if (row.status != RowStatus::Unchanged)
            return true;
    }
    return false;
}

void DataSet::applyUpdates()
{
    // A row still being edited must post first; if it cannot, the batch is aborted.
    if (isEditing() && !post())
        throw AbortPost();
    TransactionGuard tx(m_db);
    for (const Row &row : std::as_const(m_deleted))
        writeDelete(row);
    // Writes go into a copy: if one throws, the rows in memory and the deletions stay as they
    // were, ready to be written again.
    QVector<Row> written = m_rows;
    for (Row &row : written) {
        const bool stopped = (row.status == RowStatus::Inserted && !writeInsert(row))
            || (row.status == RowStatus::Modified && !writeUpdate(row));
        // A refused conditional write ends the whole batch with an error.
        if (stopped)
            throw DbError(QStringLiteral("a row of %1 can no longer be written").arg(m_table));
    }
    tx.commit();
    m_rows = std::move(written);
    m_deleted.clear();
    emit reset();
    emit currentRowChanged(m_current);
}

void DataSet::cancelUpdates()
{
    if (isEditing())
        cancel();
    // Walked backwards, so removing a row does not shift rows not yet visited.
    for (qsizetype i = m_rows.size() - 1; i >= 0; --i) {
        Row &row = m_rows[i];
        if (row.status == RowStatus::Inserted)
            m_rows.remove(i);
        else if (row.status == RowStatus::Modified)
            row = Row{row.original, {}, RowStatus::Unchanged, {}};
    }
    // Deleted rows come back, though not at their old places.
    for (const Row &row : std::as_const(m_deleted))
        m_rows.push_back(Row{row.status == RowStatus::Modified ? row.original : row.values, {}, RowStatus::Unchanged, {}});
    m_deleted.clear();
    // The current row is clamped into the rows left, or -1 when none are.
    m_current = m_rows.isEmpty() ? -1 : qMin(qMax(m_current, 0), int(m_rows.size()) - 1);
    emit reset();
    emit currentRowChanged(m_current);
}

void DataSet::setUpdateTable(const QString &table, const QString &keyField)
{
    // Both names go into SQL text, so they are checked as identifiers.
    Sql::requireIdentifier(table);
    Sql::requireIdentifier(keyField);
    m_table = table;
    m_keyField = keyField;
    // The cached columns and scales belong to the old table and are read again on demand.
    m_baseColumns.clear();
    m_plainTableRows.reset();
}

QString DataSet::keyName() const
{
    // Without a key field the list is keyed by "id".
    return m_keyField.isEmpty() ? QStringLiteral("id") : m_keyField;
}

int DataSet::keyColumn() const
{
    return fieldIndex(keyName());
}

QVariant DataSet::keyOf(const Row &row) const
{
    const int column = keyColumn();
    return column >= 0 ? row.values[column] : QVariant();
}

const QSet<QString> &DataSet::baseColumns()
{
    // Read once per table; "where 1=0" gives the columns without rows.
    if (m_baseColumns.isEmpty()) {
        QSqlQuery query = Sql::exec(m_db, QStringLiteral("select * from %1 where 1=0").arg(m_table));
        const QSqlRecord record = query.record();
        for (int i = 0; i < record.count(); ++i)
            m_baseColumns.insert(record.fieldName(i).toLower());
        readColumnScales(record);
    }
    return m_baseColumns;
}

// PostgreSQL rounds a number to the scale of its numeric column; SQLite keeps every digit it is
// given. The scales of the table's columns let a write round as PostgreSQL would, so that both
// engines store the same amount (4 places) or unit cost (6). PostgreSQL tells a column's scale
// with the column; SQLite keeps it only in the declared type.
void DataSet::readColumnScales(const QSqlRecord &record)
{
    m_columnScales.clear();
    if (!SqlDialect::of(m_db).isSqlite()) {
        for (int i = 0; i < record.count(); ++i) {
            const QSqlField field = record.field(i);
            // On PostgreSQL the driver reports a numeric column's scale as its precision.
            if (field.metaType().id() == QMetaType::Double && field.precision() >= 0)
                m_columnScales.insert(field.name().toLower(), field.precision());
        }
        return;
    }
    // Example: a declared type "numeric(18,4)" gives the column a scale of 4.
    static const QRegularExpression numeric(QStringLiteral("^\\s*(numeric|decimal)\\s*\\(\\s*\\d+\\s*,\\s*(\\d+)\\s*\\)"),
                                            QRegularExpression::CaseInsensitiveOption);
    QSqlQuery columns = Sql::exec(m_db, QStringLiteral("select name, type from pragma_table_info(?)"), {m_table});
    while (columns.next()) {
        const auto match = numeric.match(columns.value(1).toString());
        if (match.hasMatch())
            m_columnScales.insert(columns.value(0).toString().toLower(), match.captured(2).toInt());
    }
}

namespace {

// The number a value to be written holds, or nothing for a text that is no number at all (the
// column's own check refuses that). A number beyond Decimal's range throws DecimalOverflow.
std::optional<Decimal> numberToWrite(const QVariant &value)
{
    if (value.metaType() == QMetaType::fromType<Decimal>())
        return value.value<Decimal>();
    if (value.typeId() == QMetaType::QString) {
        const std::optional<Decimal> number = Decimal::read(value.toString());
        // fromVariant() is called only to throw for a number beyond range; a malformed text passes
        // through unchanged.
        if (!number)
            Decimal::fromVariant(value); // throws for a number, passes over a malformed text
        return number;
    }
    if (DataSet::isNumericType(value.metaType()))
        return Decimal::fromVariant(value);
    return std::nullopt;
}

} // namespace

QVariant DataSet::toStore(const QString &column, const QVariant &value) const
{
    const auto scale = m_columnScales.constFind(column);
    // Columns without a known scale, and nulls, are written as given.
    if (scale == m_columnScales.cend() || value.isNull())
        return value;
    try {
        const std::optional<Decimal> number = numberToWrite(value);
        if (!number)
            return value;
        // Rounded to the column's scale, so both engines keep the same digits; the result is
        // written as text.
        const Decimal stored = number->rounded(*scale);
        if (!stored.isStorable())
            throw NumberNotStorable(m_table, column);
        return stored.toString();
    } catch (const DecimalOverflow &) {
        throw NumberNotStorable(m_table, column);
    }
}

bool DataSet::writeInsert(Row &row)
{
    if (m_table.isEmpty())
        throw DbError(QStringLiteral("no table to write to"));
    // Lists still reading on this connection are fetched whole before the write.
    fetchPendingRows(m_db);
    QStringList columns;
    QVariantList values;
    const QString key = m_keyField.toLower();
    for (int c = 0; c < m_fields.size(); ++c) {
        const QString name = m_fields[c].toLower();
        // The key, null values (left to the database's defaults) and columns not in the base table
        // (joined ones) are not written.
        if (name == key || row.values[c].isNull() || !baseColumns().contains(name))
            continue;
        columns << m_fields[c];
        values << toStore(name, row.values[c]);
    }
    const QString placeholders = QStringList(columns.size(), QStringLiteral("?")).join(u',');
    QString sql;
    // A conditional insert runs as insert ... select ... where; the condition's values follow the
    // row's values in placeholder order.
    if (!m_insertCondition.sql.isEmpty()) {
        if (columns.isEmpty())
            throw DbError(QStringLiteral("a conditional insert into %1 without values").arg(m_table));
        sql = QStringLiteral("insert into %1(%2) select %3 where %4")
                  .arg(m_table, columns.join(u','), placeholders, m_insertCondition.sql);
        values += conditionValues(m_insertCondition, row);
    } else {
        sql = columns.isEmpty() ? QStringLiteral("insert into %1 default values").arg(m_table)
                                : QStringLiteral("insert into %1(%2) values(%3)").arg(m_table, columns.join(u','), placeholders);
    }
    // The whole row comes back when the list shows plain table rows, or when every column outside
    // the base table was given; otherwise only the key does and the row is read back.
    const bool wholeRowBack = listsPlainTableRows() || givesDerivedColumns(row);
    sql += QStringLiteral(" returning ") + (wholeRowBack ? QStringLiteral("*") : m_keyField);
    PreparedStatement &insert = m_statements.statement(m_db, sql);
    QSqlQuery &inserted = insert.run(values);
    const bool written = inserted.next();
    // No row returned by a conditional insert means the condition refused it.
    if (!written && !m_insertCondition.sql.isEmpty()) {
        insert.release();
        return false;
    }
    if (wholeRowBack && written)
        takeValues(row, inserted);
    else if (!wholeRowBack && keyColumn() >= 0)
        row.values[keyColumn()] = written ? inserted.value(0) : QVariant();
    insert.release();
    row.status = RowStatus::Unchanged;
    row.given.clear();
    if (!wholeRowBack)
        reread(row);
    return true;
}

bool DataSet::writeUpdate(Row &row)
{
    if (m_table.isEmpty())
        throw DbError(QStringLiteral("no table to write to"));
    fetchPendingRows(m_db);
    QStringList assignments;
    QStringList changedColumns;
    QVariantList values;
    for (int c = 0; c < m_fields.size(); ++c) {
        const QString name = m_fields[c].toLower();
        if (name == m_keyField.toLower() || !baseColumns().contains(name))
            continue;
        // Columns whose value equals the original are not written.
        if (c < row.original.size() && sameValue(row.original[c], row.values[c], m_numeric[c]))
            continue;
        assignments << m_fields[c] + QStringLiteral("=?");
        changedColumns << name;
        values << toStore(name, row.values[c]);
    }
    // Nothing changed: no statement runs and the row counts as written.
    if (assignments.isEmpty()) {
        row.status = RowStatus::Unchanged;
        return true;
    }
    // The key's placeholder follows the assignments, then the condition's values.
    values << keyOf(row);
    const bool conditional = !m_updateCondition.sql.isEmpty();
    if (conditional)
        values += conditionValues(m_updateCondition, row);
    const bool plain = listsPlainTableRows();
    // The row is returned when the list shows plain table rows, or when no changed column feeds a
    // derived column, whose values in memory then stay right.
    const bool returnsRow = plain || keepsDerivedColumns(changedColumns);
    const QString sql = QStringLiteral("update %1 set %2 where %3=?").arg(m_table, assignments.join(u','), m_keyField)
        + (conditional ? QStringLiteral(" and ") + m_updateCondition.sql : QString())
        + (returnsRow ? QStringLiteral(" returning *") : QString());
    PreparedStatement &update = m_statements.statement(m_db, sql);
    int changed = 0;
    if (returnsRow) {
        QSqlQuery &updated = update.run(values);
        // Every returned row is counted; only the first is taken.
        while (updated.next()) {
            if (++changed == 1)
                takeValues(row, updated);
        }
    } else {
        changed = update.runAffected(values);
    }
    update.release();
    // No row changed by a conditional update means the condition refused it.
    if (changed == 0 && conditional)
        return false;
    // Otherwise exactly one row must change: none means the key is gone, more means it is not
    // unique.
    if (changed != 1)
        throw DbError(QStringLiteral("the row was changed or deleted by another user"));
    row.status = RowStatus::Unchanged;
    if (!returnsRow)
        reread(row);
    return true;
}

QVariantList DataSet::conditionValues(const WriteCondition &condition, const Row &row) const
{
    QVariantList values;
    for (const QString &field : condition.fields) {
        const int column = fieldIndex(field);
        // A condition field the list lacks is bound as null.
        values << (column >= 0 ? row.values[column] : QVariant());
    }
    return values;
}

void DataSet::writeDelete(const Row &row)
{
    if (m_table.isEmpty())
        throw DbError(QStringLiteral("no table to write to"));
    fetchPendingRows(m_db);
    // The delete does not check how many rows it removed.
    Sql::exec(m_db, QStringLiteral("delete from %1 where %2=?").arg(m_table, m_keyField), {keyOf(row)});
}

void DataSet::setDerivedFrom(const QStringList &baseColumns)
{
    m_derivedFrom.clear();
    // Names are kept in lower case to match the lower-cased changed columns.
    for (const QString &column : baseColumns)
        m_derivedFrom.insert(column.toLower());
}

bool DataSet::keepsDerivedColumns(const QStringList &changedColumns) const
{
    if (m_derivedFrom.isEmpty())
        return false;
    // True only when no changed column is one the derived columns come from.
    return std::none_of(changedColumns.begin(), changedColumns.end(),
                        [this](const QString &column) { return m_derivedFrom.contains(column); });
}

bool DataSet::givesDerivedColumns(const Row &row)
{
    if (m_derivedFrom.isEmpty())
        return false;
    for (int c = 0; c < m_fields.size(); ++c) {
        const bool given = c < row.given.size() && row.given.testBit(c);
        // Any column outside the base table that was not given makes the returned row
        // insufficient.
        if (!given && !baseColumns().contains(m_fields[c].toLower()))
            return false;
    }
    return true;
}

// Whether the query lists whole rows of the table written to and nothing else: a write then
// returns the row as the list shows it, and needs no read-back of its own.
bool DataSet::listsPlainTableRows()
{
    // Cached until setSql() or setUpdateTable() resets it.
    if (!m_plainTableRows) {
        // Example: "select * from Goods where FSort>0" with the table goods is plain; "select g.*
        // from Goods g" is not.
        static const QRegularExpression plain(
            QStringLiteral("^\\s*select\\s+\\*\\s+from\\s+([A-Za-z_][A-Za-z0-9_]*)\\s*(?:$|where\\b|order\\s+by\\b)"),
            QRegularExpression::CaseInsensitiveOption);
        const QRegularExpressionMatch match = plain.match(m_sql);
        m_plainTableRows = match.hasMatch() && match.captured(1).compare(m_table, Qt::CaseInsensitive) == 0;
    }
    return *m_plainTableRows;
}

// After a write the row shows what the database holds: its defaults and the columns a view
// joins in. A row outside the list's condition (a new document on an empty list) is read from
// the base table.
bool DataSet::reread(Row &row)
{
    // The list's own query is asked first; the base table only when the row is not listed or the
    // query cannot be asked.
    return rereadFromList(row).value_or(false) || rereadFromTable(row);
}

// Whether the query lists the row, which is then read as the query shows it; nothing when the
// query cannot be asked about one row (a join whose columns share a name).
std::optional<bool> DataSet::rereadFromList(Row &row)
{
    const QVariant key = keyOf(row);
    // A row without a key is not listed, which sends reread() to the base table, where it is not
    // found either.
    if (key.isNull())
        return false;
    PreparedStatement &statement =
        m_statements.statement(m_db, QStringLiteral("select * from (%1) ds_row where ds_row.%2=:ds_row_key").arg(m_sql, keyName()));
    QHash<QString, QVariant> params = m_params;
    params.insert(QStringLiteral("ds_row_key"), key);
    QSqlQuery *query = nullptr;
    try {
        query = &statement.runNamed(params);
    } catch (const DbError &) {
        // A failure before the statement was prepared goes to the caller; a prepared statement
        // that then fails counts as a query that cannot be asked.
        if (!statement.isPrepared())
            throw;
        return std::nullopt;
    }
    const bool listed = query->next();
    if (listed)
        takeValues(row, *query);
    statement.release();
    return listed;
}

bool DataSet::rereadFromTable(Row &row)
{
    const QVariant key = keyOf(row);
    if (key.isNull() || m_table.isEmpty())
        return false;
    // Only columns the list shows are taken from the base table's row.
    QSqlQuery query = Sql::exec(m_db, QStringLiteral("select * from %1 where %2=?").arg(m_table, m_keyField), {key});
    if (!query.next())
        return false;
    takeValues(row, query);
    return true;
}

void DataSet::takeValues(Row &row, const QSqlQuery &query) const
{
    const QSqlRecord record = query.record();
    for (int i = 0; i < record.count(); ++i) {
        // Values are matched to fields by name; columns the list lacks are ignored.
        const int c = fieldIndex(record.fieldName(i));
        if (c >= 0)
            row.values[c] = query.value(i);
    }
    // The original becomes what the database now holds, so a later update compares against it.
    row.original = row.values;
}

Decimal DataSet::sum(const QString &field)
{
    const int column = fieldIndex(field);
    if (column < 0)
        return {};
    // With a batch pending, every row is fetched, so the sum in memory includes the edits.
    if (m_cached && hasPendingUpdates())
        fetchAll();
    if (!canFetchMore()) {
        Decimal total;
        for (const Row &row : std::as_const(m_rows))
            total += Decimal::fromVariant(row.values[column]);
        return total;
    }
    // Rows still to fetch: the database sums the query on the store connection, which has seen
    // every write of this list (a batch not yet applied was fetched whole above).
    QSqlQuery query = prepared(QStringLiteral("select sum(%1) from (%2) ds_sum").arg(m_fields[column], withoutClosingOrder(m_sql)));
    if (!query.exec() || !query.next())
        throw DbError(m_sql, query.lastError());
    return Decimal::fromVariant(query.value(0));
}

int DataSet::count()
{
    if (m_cached && hasPendingUpdates())
        fetchAll();
    if (!canFetchMore())
        return int(m_rows.size());
    // Counted the same way, over the query without its closing order.
    QSqlQuery query = prepared(QStringLiteral("select count(*) from (%1) ds_count").arg(withoutClosingOrder(m_sql)));
    if (!query.exec() || !query.next())
        throw DbError(m_sql, query.lastError());
    return query.value(0).toInt();
}

DataSet::Totals DataSet::totals(const QStringList &sumFields)
{
    if (m_cached && hasPendingUpdates())
        fetchAll();
    const std::optional<TotalsStatement> statement = totalsStatement(sumFields);
    // No statement means every row is in memory: the count is the rows held and each sum is taken
    // there.
    if (!statement) {
        Totals result;
        result.count = int(m_rows.size());
        for (const QString &field : sumFields)
            result.sums << sum(field);
        return result;
    }
    QSqlQuery query = prepared(statement->sql);
    if (!query.exec() || !query.next())
        throw DbError(m_sql, query.lastError());
    QVector<QVariant> row;
    // One count plus one value per field asked; an unknown field has no sum column, and reading
    // past the last column gives an invalid value.
    for (int i = 0; i <= statement->known.size(); ++i)
        row << query.value(i);
    return totalsFrom(*statement, row);
}

std::optional<DataSet::TotalsStatement> DataSet::totalsStatement(const QStringList &sumFields) const
{
    // A batch of edits not yet applied is only in memory: totals() fetches the list whole first.
    if (!canFetchMore() || (m_cached && hasPendingUpdates()))
        return std::nullopt;
    TotalsStatement statement;
    QStringList figures{QStringLiteral("count(*)")};
    for (const QString &field : sumFields) {
        const int column = fieldIndex(field);
        // Example: fields Qty, Nope, Amount give "select count(*),sum(Qty),sum(Amount)" with known
        // columns 3, -1, 5; Nope's total is a zero Decimal.
        statement.known << column;
        if (column >= 0)
            figures << QStringLiteral("sum(%1)").arg(m_fields[column]);
    }
    statement.sql = QStringLiteral("select %1 from (%2) ds_totals").arg(figures.join(u','), withoutClosingOrder(m_sql));
    // The parameters travel with the text, so the statement can run apart from this list.
    statement.params = m_params;
    return statement;
}

DataSet::Totals DataSet::totalsFrom(const TotalsStatement &statement, const QVector<QVariant> &row)
{
    Totals result;
    result.count = row.value(0).toInt();
    int at = 1;
    for (int column : statement.known)
        result.sums << (column >= 0 ? Decimal::fromVariant(row.value(at++)) : Decimal());
    return result;
}

void DataSet::setMaster(DataSet *master, const QString &masterField, const QString &param)
{
    // The old master's signals to this list are cut first.
    if (m_master)
        disconnect(m_master, nullptr, this, nullptr);
    m_master = master;
    m_masterField = masterField;
    m_masterParam = param;
    if (!master)
        return;
    // A move of the master's current row or a reset reopens this list on the new value.
    connect(master, &DataSet::currentRowChanged, this, &DataSet::masterMoved);
    connect(master, &DataSet::reset, this, &DataSet::masterMoved);
    connect(master, &DataSet::rowChanged, this, [this](int row) {
        // A change on the master's current row reopens the list only while the master browses and
        // its linked value now differs, as when a new master row gets its key.
        if (row == m_master->currentRow() && m_master->state() == State::Browse
            && !sameValue(this->param(m_masterParam), m_master->value(m_masterField)))
            masterMoved();
    });
}

void DataSet::masterMoved()
{
    if (!m_master)
        return;
    // The parameter follows the master's current value; a closed master closes this list.
    setParam(m_masterParam, m_master->value(m_masterField));
    if (m_master->isOpen())
        open();
    else
        close();
}
