#pragma once

#include "common/db/ListQuery.h"
#include "common/db/WarehouseRights.h"

#include <QSqlDatabase>
#include <QString>

class SqlDialect;

// The queries of the till's look-up window, apart from the window: goods, stock, members, staff
// and count-card balances. Everything a cashier types is bound and matches literally, "%" and "_"
// included, without regard to the case of ASCII letters.
namespace LookUpQueries {

// Goods in use whose code or mnemonic contains the keyword, or whose bar code is it.
ListQuery goods(const SqlDialect &dialect, const QString &keyword);
// The goods the checkout's line entry found for a typed text when it found several: code or bar
// code is the text, or the mnemonic of goods in use contains it.
ListQuery entryMatches(const SqlDialect &dialect, const QString &text);
// Every goods item of a category and the categories under it, disabled ones too, in the order of
// the touch checkout's goods buttons (FSort; goods without one first, on both engines).
ListQuery goodsOfCategory(const QString &categoryCode);

struct StockFilter
{
    QString warehouseNo; // empty: every warehouse the rights allow
    WarehouseRights rights = WarehouseRights::fullRights();
    QString keyword;     // the code ends with it, or the name, mnemonic or model contains it
    QString category;    // FLeiBie starts with it (a clicked category)
};
ListQuery stock(const SqlDialect &dialect, const StockFilter &filter);

// Cards whose number or inner code is the keyword, or whose telephone, mobile, identity number,
// holder's name or type name contains it; every card for an empty keyword.
ListQuery members(const SqlDialect &dialect, const QString &keyword);
// Staff other than the built-in administrator whose number, name or mnemonic contains the keyword.
ListQuery staff(const SqlDialect &dialect, const QString &keyword);

struct CountFilter
{
    QString cardType; // FTypeName; empty for every type
    QString cardNo;   // exactly
    QString name;     // contained in HY_Name
    QString phone;    // contained in HY_HTel
};
// Enabled cards with the count function on.
ListQuery countCards(const SqlDialect &dialect, const CountFilter &filter);
// The count items of the card of :CardNo.
QString countItemsSql();

// Swaps the order (FSort) of two goods in one transaction, with both rows locked in code order.
// Goods of the same order are not swapped: false, nothing written.
bool swapGoodsOrder(QSqlDatabase db, const QString &code, const QString &neighbourCode);

} // namespace LookUpQueries
