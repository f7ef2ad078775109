#pragma once

#include <QList>
#include <QPair>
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
    // Binds each value as stem0, stem1, ...; the placeholders joined by commas, for "in (...)".
    QString bindEach(const QString &stem, const QStringList &values);
    // The same rows in the order of one column; the field must be a plain identifier.
    ListQuery orderedBy(const QString &field, bool ascending) const;
    // Sets the DataSet's query and its values; the caller opens it.
    void applyTo(DataSet &dataSet) const;
};

// Patterns for "like ... escape '\'": the user's text matches literally, "%" and "_" included.
QString containsPattern(const QString &text);
QString prefixPattern(const QString &text);
// The test every keyword filter makes: "column like :param escape '\'", without regard to the case
// of ASCII letters, as SQLite's like compares on its own. PostgreSQL's like tells case apart, so
// there both sides are compared by their case-blind keys (CodeKeys::keyOf), which change ASCII
// letters alone: the same rows on both engines. On PostgreSQL the goods' keyword columns carry
// trigram indexes on exactly those keys (schema step 5), so a filter need not read every row.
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
// The partners of a document's picker opened on the text of its partner box: the number is the
// text, or the mnemonic or name contains it; always within the partner's kind.
ListQuery clientsMatching(const SqlDialect &dialect, const QString &text);
ListQuery providersMatching(const SqlDialect &dialect, const QString &text);
ListQuery allUnits(const QString &view);
