#pragma once

#include "StatementCache.h"
#include "common/text/Decimal.h"

#include <QBitArray>
#include <QHash>
#include <QObject>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringList>
#include <QVariant>
#include <QVector>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>

class ListReader;

// A field's name, the same field whatever the case of its letters (PostgreSQL gives names in lower
// case, the windows write them as the tables were designed). Looked up without a lower-case copy,
// as a repaint looks up many fields.
struct FieldName
{
    QString name;

    bool operator==(const FieldName &other) const { return name.compare(other.name, Qt::CaseInsensitive) == 0; }
};

size_t qHash(const FieldName &field, size_t seed = 0);

// Thrown by a hook to stop the operation silently: the hook has already told the user why.
// The row stays as it was, so the window can correct it and try again.
struct AbortPost
{
};

// A number its column cannot keep exactly on both engines (Decimal::isStorable), refused before
// anything is written: the row stays being edited, and the error guard tells "数值超出范围！".
class NumberNotStorable : public std::range_error
{
public:
    NumberNotStorable(const QString &table, const QString &column);
};

// Rows of a query with a current row and browse, edit and insert states, as the windows edit
// master data and documents. Reads through any query (also a view); writes go to one base table
// by its key. Rows are fetched as they are needed (see ListReader), so a long list opens at once
// and holds only the rows shown; footer sums of a list not yet fetched whole are computed by the
// database, on the store connection.
class DataSet : public QObject
{
    Q_OBJECT
public:
    enum class State { Inactive, Browse, Edit, Insert };

    explicit DataSet(QSqlDatabase db, QObject *parent = nullptr);
    ~DataSet() override;

    QSqlDatabase database() const { return m_db; }

    // The query; ":name" parameters are bound from setParam().
    void setSql(const QString &sql);
    QString sql() const { return m_sql; }
    void setParam(const QString &name, const QVariant &value);
    QVariant param(const QString &name) const { return m_params.value(name.toLower()); }

    void open();
    // Opens the list as open() does, letting go of the rows it shows only once the query has
    // answered. When the query fails (DbError thrown) the list goes back to the query and values of
    // the rows shown and keeps the rows read so far; rows not read yet are given up, since the
    // failure may have ended the read of the rows shown too.
    void openKeepingRowsOnFailure();
    void close();
    // What refresh() does with a row being edited and with batch updates not yet applied: post and
    // apply them first, or refuse to refresh. Either way nothing typed is lost.
    enum class PendingChanges { Post, Refuse };
    // Runs the query again and stays on the row with the same key. A row the query no longer lists
    // but the table still holds (a new row outside the list's conditions) stays where it was, read
    // again; a row deleted meanwhile leaves the current row to its neighbour. False, with nothing
    // changed, when pending changes were refused or their post was.
    bool refresh(PendingChanges pending = PendingChanges::Post);
    bool isOpen() const { return m_state != State::Inactive; }

    // Where posts go: a base table and its key column, filled by the database on insert.
    void setUpdateTable(const QString &table, const QString &keyField = QStringLiteral("id"));
    QString updateTable() const { return m_table; }
    // The base columns a query over a view derives its other columns from: the keys it joins other
    // tables by and the columns it shows again under another name. An update that changes none of
    // them takes the written row back from the update itself and keeps the derived columns as
    // read, where it would otherwise read the row again through the query. Likewise a new row
    // whose derived columns were all given values before its insert takes its base columns back
    // from the insert: who gives them answers for their being what the query would show.
    void setDerivedFrom(const QStringList &baseColumns);
    void setReadOnly(bool readOnly) { m_readOnly = readOnly; }
    // A condition the database checks in the very statement that writes a row, so that no other
    // workstation can slip in between the check and the write: say, that the document the row
    // belongs to is still open. Each "?" of `sql` is bound from the field of the row being written
    // that `fields` names, in order. A write its condition stops changes nothing: post() calls
    // writeStopped (which tells the user why) and returns false, the row still being edited.
    struct WriteCondition
    {
        QString sql;
        QStringList fields;
    };
    void setInsertCondition(WriteCondition condition) { m_insertCondition = std::move(condition); }
    void setUpdateCondition(WriteCondition condition) { m_updateCondition = std::move(condition); }

    // Batch editing: posts stay in the rows until applyUpdates() writes them all in one transaction.
    void setCachedUpdates(bool cached) { m_cached = cached; }
    bool cachedUpdates() const { return m_cached; }
    bool hasPendingUpdates() const;
    void applyUpdates();
    void cancelUpdates();

    int rowCount() const { return int(m_rows.size()); }
    // Rows in memory: the rows listed and those read from the database for the next fetch.
    int rowsHeld() const;
    bool isEmpty() const;
    bool canFetchMore() const { return m_reader != nullptr; }
    void fetchMore(int rows = 256);
    void fetchAll();

    int currentRow() const { return m_current; }
    bool setCurrentRow(int row);
    void first();
    void last();
    bool next();
    bool prior();
    bool locate(const QString &field, const QVariant &value);
    // Orders the rows in memory (fetching them all first); numbers compare as numbers.
    void sortBy(const QString &field, bool ascending);

    QStringList fieldNames() const { return m_fields; }
    int fieldIndex(const QString &field) const;
    bool hasField(const QString &field) const { return fieldIndex(field) >= 0; }

    // The current row; in edit or insert state the values being edited.
    QVariant value(const QString &field) const;
    QString text(const QString &field) const;
    Decimal decimal(const QString &field) const;
    bool flag(const QString &field) const;
    QString flagText(const QString &field) const { return flag(field) ? QStringLiteral("True") : QStringLiteral("False"); }
    // Puts a browsed row into edit state first. A blank text given to a numeric field is NULL.
    void setValue(const QString &field, const QVariant &value);
    // Several fields of the current row at once, told to the views as one change of the row.
    void setValues(const QList<std::pair<QString, QVariant>> &values);
    // While a browsed row is edited, whether the field holds another value than before the edit
    // (numbers compared as numbers); false otherwise.
    bool isChanged(const QString &field) const;

    QVariant value(int row, int column) const;
    QString text(int row, int column) const;
    // The one text form of a stored value: numbers shortest, dates yyyy-MM-dd, flags as stored.
    static QString displayText(const QVariant &value, bool numeric);
    // Whether a column of that type holds numbers (numeric columns included).
    static bool isNumericType(const QMetaType &type);
    bool isNumericField(int column) const { return m_numeric.value(column); }

    State state() const { return m_state; }
    bool isEditing() const { return m_state == State::Edit || m_state == State::Insert; }
    // A row being edited is posted first; a refused post leaves it being edited and appends nothing.
    bool append();
    void edit();
    bool post();
    void cancel();
    bool remove();

    // Footer figures over all rows of the query.
    Decimal sum(const QString &field);
    int count();
    // The row count and the sums of the fields at once: one pass of the database over a list
    // not yet fetched whole, where each figure alone would cost a pass of its own.
    struct Totals
    {
        int count = 0;
        QList<Decimal> sums; // in the order of the fields asked for; 0 for an unknown field
    };
    Totals totals(const QStringList &sumFields);
    // The one-row statement totals() runs when the rows in memory do not cover the list, for a
    // caller that runs it elsewhere (a background connection); nothing when they do.
    struct TotalsStatement
    {
        QString sql;
        QHash<QString, QVariant> params;
        QList<int> known; // per field asked for: its column, or -1
    };
    std::optional<TotalsStatement> totalsStatement(const QStringList &sumFields) const;
    static Totals totalsFrom(const TotalsStatement &statement, const QVector<QVariant> &row);

    // Detail of a master: reopened with the master's field as the parameter whenever the master
    // moves to another row or posts.
    void setMaster(DataSet *master, const QString &masterField, const QString &param);

    std::function<void(DataSet &)> beforeInsert;
    std::function<void(DataSet &)> afterInsert;
    std::function<void(DataSet &)> beforePost;
    std::function<void(DataSet &)> afterPost;
    std::function<void(DataSet &)> beforeDelete;
    std::function<void(DataSet &)> writeStopped;

    // Fetches the rest of every open list read on the connection. A write on SQLite would
    // otherwise cut short a list still being read on the same connection. PostgreSQL lists read
    // on a reader connection of their own and stay as they are.
    static void fetchPendingRows(const QSqlDatabase &db);

signals:
    void reset();
    void rowsFetched(int first, int last);   // more rows of the same query arrived
    void rowsInserted(int first, int last);  // a row was appended
    void rowsRemoved(int first, int last);
    void rowChanged(int row);
    void currentRowChanged(int row);
    void stateChanged(DataSet::State state);

private:
    enum class RowStatus { Unchanged, Inserted, Modified };
    struct Row
    {
        QVector<QVariant> values;
        QVector<QVariant> original; // as last read or written, for batch updates
        RowStatus status = RowStatus::Unchanged;
        QBitArray given; // of a new row: the columns set since it was appended
    };

    QSqlQuery prepared(const QString &sql) const;
    void readFields(const QSqlRecord &record);
    void fetch(int rows);
    void fetchUpTo(int row);
    void dropReader();
    // Shows the rows of a query that has answered.
    void showRowsOf(std::unique_ptr<ListReader> reader);
    QString keyName() const;
    void keepRow(Row row, int at);
    void setState(State state);
    void moveTo(int row);
    QVariant keyOf(const Row &row) const;
    int keyColumn() const;
    const QSet<QString> &baseColumns();
    void readColumnScales(const QSqlRecord &record);
    // A number as the column stores it: rounded to the column's scale where the engine would not.
    // One the store cannot keep exactly (Decimal::isStorable) throws NumberNotStorable.
    QVariant toStore(const QString &column, const QVariant &value) const;

    // False when the row's write condition stopped the write.
    bool writeInsert(Row &row);
    bool writeUpdate(Row &row);
    QVariantList conditionValues(const WriteCondition &condition, const Row &row) const;
    void writeDelete(const Row &row);
    bool listsPlainTableRows();
    bool keepsDerivedColumns(const QStringList &changedColumns) const;
    bool givesDerivedColumns(const Row &row);
    bool reread(Row &row);
    std::optional<bool> rereadFromList(Row &row);
    bool rereadFromTable(Row &row);
    void takeValues(Row &row, const QSqlQuery &query) const;
    void requireWritable() const;
    void masterMoved();

    QSqlDatabase m_db;
    QString m_sql;
    QHash<QString, QVariant> m_params;
    // The query and values of the rows shown.
    QString m_shownSql;
    QHash<QString, QVariant> m_shownParams;
    QString m_table;
    QString m_keyField;
    bool m_readOnly = false;
    bool m_cached = false;

    QStringList m_fields;
    QHash<FieldName, int> m_fieldIndex;
    QVector<bool> m_numeric;
    QSet<QString> m_baseColumns;
    QHash<QString, int> m_columnScales; // lower-case column -> decimals, SQLite only
    std::optional<bool> m_plainTableRows;
    QSet<QString> m_derivedFrom; // lower case
    WriteCondition m_insertCondition;
    WriteCondition m_updateCondition;
    StatementCache m_statements; // the row read-back and the writes of the list as opened

    QVector<Row> m_rows;
    QVector<Row> m_deleted; // batch deletes not yet written
    std::unique_ptr<ListReader> m_reader;
    QString m_readOn; // the connection m_reader reads on
    int m_current = -1;
    State m_state = State::Inactive;
    Row m_editOriginal; // the row as it was before edit

    DataSet *m_master = nullptr;
    QString m_masterField;
    QString m_masterParam;
};
