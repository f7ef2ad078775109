#pragma once

#include <QList>
#include <QSqlDatabase>
#include <QString>

// The tables and views a shop's own reports may query (OutTable) and their columns with the
// type the report editor offers conditions for (OutField, read through V_OutTable). A report's
// SQL pastes only names found here, so every entry must name a real table and column.
namespace ReportCatalogueSeeds {

struct Column
{
    const char *name;
    const char *type; // 日期, 数字, 字符 or 逻辑
};

struct Table
{
    const char *name;    // TName
    const char *caption; // TValue
    const char *group;   // TyForm: 进销存, 会员 or 前台
    QList<Column> columns;
    // DepotField: the column naming the row's warehouse, which the report runner keeps to the
    // operator's warehouse rights; nullptr for a table without one.
    const char *warehouseColumn = nullptr;
};

const QList<Table> &tables();

// Adds the catalogue rows and the editor's right when missing; rows already there are kept as
// the shop left them.
void seed(QSqlDatabase db);

// Names the warehouse column of the catalogued tables that have one where the catalogue names
// none yet (OutTable.DepotField).
void markWarehouseColumns(QSqlDatabase db);

} // namespace ReportCatalogueSeeds
