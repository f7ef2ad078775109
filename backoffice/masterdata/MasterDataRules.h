#pragma once

#include <QSqlDatabase>
#include <QString>
#include <functional>

class DataSet;
class Settings;
class TFM_Data;

// The rules every window applies when it edits master data: defaults of new rows, automatic
// codes, the ordered checks with their messages, the stamp of the last save, in-use marks and
// the empty stock rows of new goods and warehouses.
namespace MasterDataRules {

// What the rules read at the moment a row is posted.
struct Context
{
    TFM_Data *data = nullptr;        // the store connection and the session
    Settings *settings = nullptr;    // coding rules (BM_*)
    // The record editor's page while it posts goods: 0 goods, 1 service items, other: no code.
    // Left unset, goods get no automatic code.
    std::function<int()> editorPage;
};

// Attach the after-insert defaults and the before-post rule to a dataset of that table.
void attachGoods(DataSet &goods, const Context &context);
void attachStaff(DataSet &staff, const Context &context);
void attachClients(DataSet &clients, const Context &context);
void attachProviders(DataSet &providers, const Context &context);
// Value lists of the data dictionary: a new entry belongs to the list `category` names (none is
// started while no list is chosen), and an entry needs its code and its text.
void attachDataDictionary(DataSet &entries, std::function<QString()> category);
// Code lists (brands, warehouses, workstations, income and expense types): the stamp only.
void attachCodeList(DataSet &codes, const Context &context);

// The goods rule runs all its checks before it writes anything; a saved code change moves the
// goods' stock rows along. Codes are unique without regard to letter case, and the code of goods
// that anything refers to (the test of goodsDeleteRefusal) cannot change. Post through postInTransaction so these writes share the row's fate.
//
// Posts a row of a dataset with rules attached in one transaction with what the rules write
// alongside it (automatic code, stock rows, in-use marks). False when a rule refused the row,
// which then stays editable; database errors are thrown after the rollback.
bool postInTransaction(DataSet &dataSet);

// One stock row per warehouse that lacks one for the goods.
void EnsureStockRowsForGoods(QSqlDatabase db, const QString &goodsCode);
// One stock row per stock goods item that lacks one in the warehouse; every stock goods item
// becomes in use. True when rows were added (the new warehouse is then in use too).
bool EnsureStockRowsForDepot(QSqlDatabase db, const QString &depotCode);

// Sets the in-use mark of a master row: table, key column, key.
void MarkInUse(QSqlDatabase db, const QString &table, const QString &keyColumn, const QString &key);

// Why the goods item cannot be deleted, or empty when it can: any document line, journal row,
// card line, count balance, promotion line or stock on hand refers to it, whatever isFlag says.
QString goodsDeleteRefusal(QSqlDatabase db, const QString &goodsCode);

// A code changed in an editor: the stock rows follow, so none is left orphaned.
void renameGoodsInStock(QSqlDatabase db, const QString &oldCode, const QString &newCode);
void renameDepotInStock(QSqlDatabase db, const QString &oldCode, const QString &newCode);
// A deleted warehouse takes its (empty) stock rows with it.
void removeDepotStockRows(QSqlDatabase db, const QString &depotCode);

} // namespace MasterDataRules
