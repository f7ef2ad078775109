#pragma once

#include "common/db/Lookups.h"

#include <QSqlDatabase>
#include <QString>
#include <QStringList>

// What the users' own reports may query: the catalogued tables (OutTable) and their columns with
// their types (V_OutTable). Names read here are the only ones a report's SQL may carry.
namespace ReportCatalogue {

// The module groups the back office offers (ModuleGroups::ModGroupFilter).
const QStringList &ModGroupFilter();

// The trimmed values of a column of a table or view, in the order the rows were added (id),
// optionally filtered. Table and column are checked identifiers, never outside text.
QStringList SelectValueList(QSqlDatabase db, const QString &table, const QString &column,
                            const Lookups::Where &filter = {});

// The catalogued tables of the offered groups: display names (TValue) as items and SQL names
// (TName) as keys, read together so that each key stands at its own item.
Lookups::KeyedItems tables(QSqlDatabase db);

// The columns of a table (by display name), each once, and the type of each at the same
// position, from one ordered read.
struct FieldList
{
    QStringList fields;
    QStringList types;
};
FieldList LoadFieldList(QSqlDatabase db, const QString &tableCaption);

// The trimmed type of a column of a table (by display name); empty when it is not catalogued.
QString GetFieldType(QSqlDatabase db, const QString &tableCaption, const QString &field);

// The catalogue row of a table by its SQL name; `found` is false for a table outside it.
struct TableInfo
{
    bool found = false;
    QString caption;  // TValue
    QString group;    // TyForm
    QString inputVar; // InputVar
};
TableInfo tableInfo(QSqlDatabase db, const QString &tableName);

// Whether the column is catalogued for the table (by SQL name).
bool hasField(QSqlDatabase db, const QString &tableName, const QString &field);

} // namespace ReportCatalogue
