/*
 * Builds a list's SQL from a select, bracketed conditions and an order, with each user value bound
 * by name. It also supplies the like patterns, keyword tests and warehouse conditions that filters
 * add to a query.
 */
#include "ListQuery.h"

#include "CodeKeys.h"
#include "DataSet.h"
#include "Sql.h"
#include "SqlDialect.h"
#include "WarehouseRights.h"

namespace {

// Puts a backslash before each backslash, % and _, the escape character likeTest declares: 50%_a
// becomes 50\%\_a.
QString escapedForLike(const QString &text)
{
    QString escaped;
    for (const QChar c : text) {
        if (c == u'\\' || c == u'%' || c == u'_')
            escaped += u'\\';
        escaped += c;
    }
    return escaped;
}

const QString EveryWarehouse = QStringLiteral("'#'");

} // namespace

QString ListQuery::sql() const
{
    QString text = select;
    // Conditions [a=1, b=2] give " where (a=1) and (b=2)"; the brackets keep an or inside one
    // condition from joining the others.
    if (!conditions.isEmpty())
        text += QStringLiteral(" where (") + conditions.join(QStringLiteral(") and (")) + u')';
    if (!orderBy.isEmpty())
        text += QStringLiteral(" order by ") + orderBy;
    return text;
}

// Stem right with values A and B binds right0 and right1 and returns ":right0,:right1".
QString ListQuery::bindEach(const QString &stem, const QStringList &values)
{
    QStringList marks;
    for (int i = 0; i < values.size(); ++i) {
        const QString name = stem + QString::number(i);
        marks << u':' + name;
        bind(name, values[i]);
    }
    return marks.join(u',');
}

ListQuery ListQuery::orderedBy(const QString &field, bool ascending) const
{
    // The field goes into the text unbound, so it must pass as an identifier first; this query
    // itself is left unchanged.
    Sql::requireIdentifier(field);
    ListQuery ordered = *this;
    ordered.orderBy = ascending ? field : field + QStringLiteral(" desc");
    return ordered;
}

void ListQuery::applyTo(DataSet &dataSet) const
{
    dataSet.setSql(sql());
    for (const auto &[name, value] : params)
        dataSet.setParam(name, value);
}

QString containsPattern(const QString &text)
{
    return u'%' + escapedForLike(text) + u'%';
}

QString prefixPattern(const QString &text)
{
    return escapedForLike(text) + u'%';
}

QString suffixPattern(const QString &text)
{
    return u'%' + escapedForLike(text);
}

QString trigramPhrase(const QString &keyword)
{
    // Length is counted in code points, so a character outside the basic plane counts once; quotes
    // inside are doubled, so ab"c gives "ab""c".
    if (keyword.toUcs4().size() < 3)
        return {};
    return u'"' + QString(keyword).replace(u'"', QStringLiteral("\"\"")) + u'"';
}

QString likeTest(const SqlDialect &dialect, const QString &column, const QString &param)
{
    if (dialect.isSqlite())
        return QStringLiteral("%1 like :%2 escape '\\'").arg(column, param);
    return QStringLiteral("%1 like %2 escape '\\'").arg(CodeKeys::keyOf(dialect, column), CodeKeys::keyOf(dialect, u':' + param));
}

QString containsAny(const SqlDialect &dialect, ListQuery &query, const QStringList &columns, const QString &keyword,
                    const QString &paramPrefix)
{
    QStringList tests;
    for (int i = 0; i < columns.size(); ++i) {
        // Each column gets its own parameter, prefix k giving k0, k1 and so on, all bound to the
        // same pattern. The alternatives are joined by or, relying on sql() to bracket the
        // condition.
        const QString param = paramPrefix + QString::number(i);
        tests << likeTest(dialect, columns[i], param);
        query.bind(param, containsPattern(keyword));
    }
    return tests.join(QStringLiteral(" or "));
}

void limitToWarehouses(ListQuery &query, const QString &warehouseNo, const WarehouseRights &rights)
{
    // Example: warehouse 02 with rights 01 and 02 adds FDepotNo in (:warehouse,'#') and FDepotNo
    // in (:right0,:right1,'#'). Full rights add only the first, and rights with no codes let only
    // the '#' rows through.
    if (!warehouseNo.isEmpty()) {
        query.conditions << QStringLiteral("FDepotNo in (:warehouse,") + EveryWarehouse + u')';
        query.bind(QStringLiteral("warehouse"), warehouseNo);
    }
    if (rights.full)
        return;
    QStringList marks{EveryWarehouse};
    if (!rights.codes.isEmpty())
        marks.prepend(query.bindEach(QStringLiteral("right"), rights.codes));
    query.conditions << QStringLiteral("FDepotNo in (") + marks.join(u',') + u')';
}
