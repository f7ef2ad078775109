#pragma once

#include <QList>
#include <QPair>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariant>

class DataSet;
class SqlDialect;

// A list's query kept in parts, so a header click can change its order and a category click its
// conditions without pasting anything a user typed into the text: every such value is bound.
struct ListQuery
{
    QString select;         // "select * from Goods"
    QStringList conditions; // joined by "and", each bracketed
    QString orderBy;        // "FIncode", "DepotName,FIncode"; empty: as the server returns them
    QList<QPair<QString, QVariant>> params;

    QString sql() const;
    void bind(const QString &name, const QVariant &value) { params.append({name, value}); }
    // The same rows in the order of one column; the field must be a plain identifier.
    ListQuery orderedBy(const QString &field, bool ascending) const;
    // Sets the DataSet's query and its values; the caller opens it.
    void applyTo(DataSet &dataSet) const;
};

// Patterns for "like ... escape '\'": the user's text matches literally, "%" and "_" included.
QString containsPattern(const QString &text);
QString prefixPattern(const QString &text);
// The test every keyword filter makes, without regard to letter case: "upper(column) like
// upper(:param) escape '\'" on PostgreSQL. SQLite's like already ignores the case of ASCII
// letters, the only ones its upper() changes, so there the column goes to like as it is: the
// same rows at half the cost of a scan.
QString likeTest(const SqlDialect &dialect, const QString &column, const QString &param);
// One group of "contains" alternatives over the columns, bound to the keyword.
QString containsAny(const SqlDialect &dialect, ListQuery &query, const QStringList &columns, const QString &keyword,
                    const QString &paramPrefix);

// The goods list of the catalogue and the goods picker.
struct GoodsFilter
{
    QString keyword;          // trimmed; code, mnemonic or name contains it, or the bar code is it
    bool showStopped = false; // "显示停用商品"
    bool stockOnly = false;   // the purchase page's picker: categories under "01"
    QString category = {};    // a category click: codes starting with it
};
ListQuery goodsQuery(const SqlDialect &dialect, const GoodsFilter &filter);
// The same rows, named by their ids when the probe finds no more than `few` of them. A filter
// that few rows pass makes the database read the whole table; reading it once without order and
// fetching those rows by id is then far cheaper than walking the order's index to the end.
// A filter that many rows pass stops the probe early and keeps the query as it is. The probe
// selects the ids of the same rows as the query (it may add conditions that only help the
// database find them). The ids join the query's conditions, so reading the list again drops
// rows that no longer pass them; rows that have come to pass them since need the query itself.
ListQuery byIdWhenFew(QSqlDatabase db, const ListQuery &query, const ListQuery &probe, int few);

// The probe of any list over a table or view with an id column: the ids of its rows, unordered.
ListQuery idProbe(const ListQuery &query, const QString &source);

// The probe of a goods query: its ids, and on SQLite the category as a range of codes, which the
// category index can serve (a like cannot use it there).
ListQuery goodsProbe(const SqlDialect &dialect, const GoodsFilter &filter);

// One goods item by its code, for the pickers' direct choice and the alarm's editor.
ListQuery goodsByCode(const QString &code);

// Staff, never the built-in administrator.
ListQuery staffQuery(const SqlDialect &dialect, const QString &keyword);
ListQuery staffOfDepartment(const QString &departmentCode);

// Trading units. The first load of each page lists its own kind; the keyword query of the
// client page lists every unit that matches, and the refresh lists all units.
ListQuery clientsOnShow();
ListQuery clientsQuery(const SqlDialect &dialect, const QString &keyword);
ListQuery providersOnShow();
ListQuery providersQuery(const SqlDialect &dialect, const QString &keyword);
ListQuery allUnits(const QString &view);
