#pragma once

#include <QHash>
#include <QHashFunctions>
#include <QList>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QVariant>

// A stock row: a goods in a warehouse.
struct StockKey
{
    QString goodsCode;
    QString warehouse;

    friend bool operator==(const StockKey &, const StockKey &) = default;
};

inline size_t qHash(const StockKey &key, size_t seed = 0)
{
    return qHashMulti(seed, key.goodsCode, key.warehouse);
}

// A stock row as it was locked: id, FSL, FJE, FDJ and whether its goods exist.
struct LockedStockRow
{
    QVariant id, quantity, value, unitCost;
    bool goodsKnown = false;
};

// The rows a posting writes are locked before it writes any of them, in one order for every
// posting: the goods rows by goods code, then the stock rows by goods code and warehouse. Two
// postings of the same goods, whatever the order of their lines, so wait for each other instead
// of each holding a row the other needs (which PostgreSQL ends as a deadlock). Call them inside
// the posting's transaction. On SQLite they do nothing: its write transaction holds the whole file
// from its start.
namespace StockLocks {

// Locks the rows of the goods in `goods` and then the stock rows of `keys`, creating those that do
// not exist yet, empty as a new warehouse's rows are. Returns the keys of the rows it created.
// With `read`, every row of `keys` is also read as it was locked or created (and any other row of
// their goods and warehouses found on the way).
QList<StockKey> lockRows(QSqlDatabase db, const QStringList &goods, const QList<StockKey> &keys,
                         QHash<StockKey, LockedStockRow> *read = nullptr);

// Locks the rows of these goods and then their stock rows in every warehouse.
void lockEveryWarehouse(QSqlDatabase db, const QStringList &goods);

// The columns of NowDepot a posting reads of a stock row as it locks it, as one select list.
QString readColumns();
// The row read through readColumns(), whose first column is the query's column `first`.
LockedStockRow readRow(const QSqlQuery &query, int first);

} // namespace StockLocks
