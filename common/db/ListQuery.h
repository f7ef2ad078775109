#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVariant>

class DataSet;
class SqlDialect;
struct WarehouseRights;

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
QString suffixPattern(const QString &text);
// The keyword as a phrase of the goods' trigram table (SQLite's Goods_Keywords): it matches where
// the text occurs. Trigrams need three characters; a shorter keyword has none (empty).
QString trigramPhrase(const QString &keyword);
// The test every keyword filter makes: "column like :param escape '\'", without regard to the case
// of ASCII letters, as SQLite's like compares on its own. PostgreSQL's like tells case apart, so
// there both sides are compared by their case-blind keys (CodeKeys::keyOf), which change ASCII
// letters alone: the same rows on both engines. On PostgreSQL the goods' keyword columns carry
// trigram indexes on exactly those keys (schema step 5), so a filter need not read every row.
QString likeTest(const SqlDialect &dialect, const QString &column, const QString &param);
// One group of "contains" alternatives over the columns, bound to the keyword.
QString containsAny(const SqlDialect &dialect, ListQuery &query, const QStringList &columns, const QString &keyword,
                    const QString &paramPrefix);

// Stock rows (a view with FDepotNo) of one warehouse, or of any when `warehouseNo` is empty, and
// within the operator's warehouse rights. The rows of the warehouse '#' (the items kept without
// stock) pass both tests. Warehouses are compared by number, in one "in" list, so the stock
// table's warehouse index serves the filter.
void limitToWarehouses(ListQuery &query, const QString &warehouseNo, const WarehouseRights &rights);
