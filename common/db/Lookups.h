#pragma once

#include "StatementCache.h"
#include "WarehouseRights.h"
#include "common/text/Decimal.h"

#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <optional>

// The small reads every window makes: one value, a sum, a column, key-name lines and the
// items of a combo or grid pick list. Table names must be plain identifiers; column arguments
// may also be simple arithmetic over columns ("FSL*FJJ"), nothing more.
namespace Lookups {

// A condition written by the program with "?" placeholders, and the values bound to them,
// e.g. {"FNo=?", {number}}. Values from outside never go into the condition text.
struct Where
{
    QString condition;
    QVariantList params;

    bool isEmpty() const { return condition.trimmed().isEmpty(); }
};

// Both conditions must hold; each is bracketed so an "or" inside one cannot escape it.
Where both(const Where &a, const Where &b);

// "column in (?,...)" for restricted rights, nothing for full rights.
Where rightsFilter(const QString &column, const WarehouseRights &rights);

struct KeyedItems
{
    QStringList items;
    QStringList keys;
};

// Display text of the column in the first row; empty when there is no row.
QString readFieldValue(QSqlDatabase db, const QString &table, const QString &column, const Where &where = {});
// The same with the statement prepared once in `statements` (which belong to `db`), for a
// look-up that runs again and again.
QString readFieldValue(StatementCache &statements, QSqlDatabase db, const QString &table, const QString &column,
                       const Where &where = {});
inline QString queryFieldValue(QSqlDatabase db, const QString &table, const QString &column, const Where &where = {})
{
    return readFieldValue(db, table, column, where);
}

// Sum of the column; zero when there are no rows or only nulls.
Decimal sumDecimal(QSqlDatabase db, const QString &table, const QString &column, const Where &where = {});
// The same in the one number text form, "0" for no rows.
QString sumColumn(QSqlDatabase db, const QString &table, const QString &column, const Where &where = {});

// Trimmed values in result order; ordered by the column when asked, else as the server returns them.
QStringList listColumn(QSqlDatabase db, const QString &table, const QString &column, bool ordered,
                       const Where &where = {});

// Lines "first|second" (display texts, untrimmed). A restricted operator's warehouse numbers
// filter every table on FNo; card types are numbered by FTypeNo, so with `cardTypesByTypeNo`
// the filter of ICCardType goes on that column.
QStringList listKeyName(QSqlDatabase db, const QString &table, const QString &first, const Where &where,
                        const QString &second, const WarehouseRights &rights, bool cardTypesByTypeNo);

// Items and keys of a combo box, trimmed. With `backOfficeTableRules` DepotMsg lists only the
// operator's warehouses and PerMsg never lists the built-in administrator. Nothing on any error:
// the combo then stays empty.
std::optional<KeyedItems> comboItems(QSqlDatabase db, const QString &table, const Where &where,
                                     const QString &keyColumn, const QString &itemColumn,
                                     const WarehouseRights &rights, bool backOfficeTableRules);

// Items and keys of a grid column's pick list, untrimmed. Nothing on any error.
std::optional<KeyedItems> gridPickList(QSqlDatabase db, const QString &table, const Where &where,
                                       const QString &keyColumn, const QString &itemColumn);

// A plain column name or arithmetic over columns and numbers with + - * / and brackets.
// No function calls, no words side by side, so no clause can be smuggled in.
bool isColumnExpression(const QString &text);
void requireColumnExpression(const QString &text);

} // namespace Lookups
