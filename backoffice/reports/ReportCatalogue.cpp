/*
 * Reads the report catalogue through parameterised queries: the tables offered to the back
 * office's module groups, their columns and types, and single facts about one table or column.
 * Listing functions keep rows in id order and trim every value. tables() and LoadFieldList() fill
 * two parallel lists from one query, so the same position in both lists belongs to the same row.
 * Nothing here writes or caches, so each call reads the rows as they are now.
 */
#include "ReportCatalogue.h"

#include "backoffice/core/ModuleGroups.h"
#include "common/db/Sql.h"

namespace ReportCatalogue {

const QStringList &ModGroupFilter()
{
    return ModuleGroups::ModGroupFilter();
}

// Table and column are pasted into the SQL text, so they pass requireIdentifier first. The
// filter's condition is pasted as well, but its values stay bound parameters and are passed along
// with it.
QStringList SelectValueList(QSqlDatabase db, const QString &table, const QString &column, const Lookups::Where &filter)
{
    Sql::requireIdentifier(table);
    Sql::requireIdentifier(column);
    QString sql = QStringLiteral("select %1 from %2").arg(column, table);
    if (!filter.isEmpty())
        sql += QStringLiteral(" where ") + filter.condition;
    QSqlQuery query = Sql::exec(db, sql + QStringLiteral(" order by id"), filter.params);
    QStringList values;
    while (query.next())
        values << query.value(0).toString().trimmed();
    return values;
}

Lookups::KeyedItems tables(QSqlDatabase db)
{
    // One "?" per group, so three groups give "in (?,?,?)", with the group names bound in the same
    // order.
    QStringList marks;
    QVariantList groups;
    for (const QString &group : ModGroupFilter()) {
        marks << QStringLiteral("?");
        groups << group;
    }
    QSqlQuery query = Sql::exec(
        db, QStringLiteral("select TValue, TName from OutTable where TyForm in (%1) order by id").arg(marks.join(u',')),
        groups);
    Lookups::KeyedItems result;
    while (query.next()) {
        result.items << query.value(0).toString().trimmed();
        result.keys << query.value(1).toString().trimmed();
    }
    return result;
}

FieldList LoadFieldList(QSqlDatabase db, const QString &tableCaption)
{
    QSqlQuery query = Sql::exec(db, QStringLiteral("select FName, XType from V_OutTable where TValue=? order by id"),
                                {tableCaption});
    FieldList list;
    while (query.next()) {
        const QString field = query.value(0).toString().trimmed();
        // A blank name or a repeated one is skipped together with its type, so fields and types
        // stay the same length. For a repeated column, the first type read (lowest id) is the one
        // kept.
        if (field.isEmpty() || list.fields.contains(field))
            continue;
        list.fields << field;
        list.types << query.value(1).toString().trimmed();
    }
    return list;
}

QString GetFieldType(QSqlDatabase db, const QString &tableCaption, const QString &field)
{
    // With several catalogue rows for the column, the lowest id decides. With none, the null
    // result converts to an empty string.
    return Sql::scalar(db, QStringLiteral("select XType from V_OutTable where TValue=? and FName=? order by id limit 1"),
                       {tableCaption, field})
        .toString()
        .trimmed();
}

TableInfo tableInfo(QSqlDatabase db, const QString &tableName)
{
    QSqlQuery query = Sql::exec(db, QStringLiteral("select TValue, TyForm, InputVar from OutTable where TName=?"),
                                {tableName});
    TableInfo info;
    // Only the first matching row is read. With none, the default TableInfo is returned: found
    // false and empty strings.
    if (!query.next())
        return info;
    info.found = true;
    info.caption = query.value(0).toString().trimmed();
    info.group = query.value(1).toString().trimmed();
    info.inputVar = query.value(2).toString().trimmed();
    return info;
}

bool hasField(QSqlDatabase db, const QString &tableName, const QString &field)
{
    // Reads OutField, not V_OutTable, and matches the table by SQL name rather than by caption.
    return Sql::scalar(db, QStringLiteral("select count(*) from OutField where TName=? and FName=?"), {tableName, field})
               .toInt()
        > 0;
}

} // namespace ReportCatalogue
