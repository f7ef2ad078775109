/*
 * Locks goods rows and stock rows in one fixed order on PostgreSQL, creating missing stock rows
 * empty. Codes are sorted by their UTF-8 bytes and made unique, and each select locks in collate
 * "C" order, so the order the code builds and the order the server locks in agree. lockRows locks
 * goods first, then the wanted stock rows. It inserts the missing rows, then locks any that
 * another transaction inserted meanwhile. Through `read` it can also return each row's id,
 * quantity, value, unit cost and whether its goods exist. On SQLite both entry points return right
 * after the transaction check.
 */
#include "StockLocks.h"

#include "common/db/BatchStatement.h"
#include "common/db/KeptStatements.h"
#include "common/db/Sql.h"
#include "common/db/SqlDialect.h"
#include "common/db/TransactionGuard.h"

#include <QSet>
#include <algorithm>
#include <stdexcept>

namespace {

// Every posting sorts as the server's "C" collation does (by the bytes of UTF-8), so the order
// does not hang on the collation the database was made with.
bool sortsBefore(const QString &a, const QString &b)
{
    return a.toUtf8() < b.toUtf8();
}

QStringList inLockOrder(QStringList codes)
{
    std::sort(codes.begin(), codes.end(), sortsBefore);
    // std::unique drops only adjacent equal codes, so it must come after the sort.
    codes.erase(std::unique(codes.begin(), codes.end()), codes.end());
    return codes;
}

QList<StockKey> inLockOrder(QList<StockKey> keys)
{
    std::sort(keys.begin(), keys.end(), [](const StockKey &a, const StockKey &b) {
        // Goods code first, then warehouse, the same order as the order by in lockStock.
        return a.goodsCode != b.goodsCode ? sortsBefore(a.goodsCode, b.goodsCode) : sortsBefore(a.warehouse, b.warehouse);
    });
    // The defaulted == compares both fields, so only keys equal in goods and warehouse collapse
    // into one.
    keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
    return keys;
}

// The codes travel as one array each, so every posting runs the same few kept statements whatever
// the number of its lines.
void lockGoods(QSqlDatabase db, const QStringList &goods)
{
    if (goods.isEmpty())
        return;
    // Callers pass the codes already sorted and unique; the whole list binds as one array literal
    // cast to text[].
    Sql::execKept(db, QStringLiteral("select FIncode from Goods where FIncode = any(cast(? as text[])) "
                                     "order by FIncode collate \"C\" for update"),
                  {Sql::arrayLiteral(goods)});
}

// Locks the stock rows of the goods in the warehouses (in every warehouse when none is named) and
// returns the rows found.
QSet<StockKey> lockStock(QSqlDatabase db, const QStringList &goods, const QStringList &warehouses,
                         QHash<StockKey, LockedStockRow> *read = nullptr)
{
    QSet<StockKey> found;
    if (goods.isEmpty())
        return found;
    // With `read`, the readColumns list follows the two key columns, so readRow starts at column
    // 2.
    QString sql = QStringLiteral("select Fincode, DepotNo") + (read ? QStringLiteral(", ") + StockLocks::readColumns() : QString())
                + QStringLiteral(" from NowDepot where Fincode = any(cast(? as text[]))");
    QVariantList values{Sql::arrayLiteral(goods)};
    // With no warehouses, the rows of the goods in every warehouse are locked; lockEveryWarehouse
    // passes an empty list for exactly this.
    if (!warehouses.isEmpty()) {
        sql += QStringLiteral(" and DepotNo = any(cast(? as text[]))");
        values << Sql::arrayLiteral(warehouses);
    }
    sql += QStringLiteral(" order by Fincode collate \"C\", DepotNo collate \"C\" for update");
    KeptStatement lock(db, sql);
    QSqlQuery &rows = lock.run(values);
    while (rows.next()) {
        const StockKey key{rows.value(0).toString(), rows.value(1).toString()};
        found.insert(key);
        if (read)
            read->insert(key, StockLocks::readRow(rows, 2));
    }
    return found;
}

QStringList goodsOf(const QList<StockKey> &keys)
{
    QStringList codes;
    for (const StockKey &key : keys)
        codes << key.goodsCode;
    return inLockOrder(codes);
}

QStringList warehousesOf(const QList<StockKey> &keys)
{
    QStringList codes;
    for (const StockKey &key : keys)
        codes << key.warehouse;
    return inLockOrder(codes);
}

// Creates the rows in order; returns those created here, not by another workstation meanwhile,
// read as created.
QHash<StockKey, LockedStockRow> createRows(QSqlDatabase db, const QList<StockKey> &missing)
{
    QHash<StockKey, LockedStockRow> created;
    QStringList goods, warehouses;
    for (const StockKey &key : missing) {
        goods << key.goodsCode;
        warehouses << key.warehouse;
    }
    // The ordinality column keeps the inserts in array order, which is the lock order. On conflict
    // do nothing skips rows already there, and returning yields only the rows inserted by this
    // statement.
    KeptStatement insert(db, QStringLiteral("insert into NowDepot(Fincode,DepotNo) "
                                            "select k.g, k.w from unnest(cast(? as text[]), cast(? as text[])) "
                                            "with ordinality as k(g, w, n) order by k.n "
                                            "on conflict (Fincode,DepotNo) do nothing returning Fincode, DepotNo, ")
                                 + StockLocks::readColumns());
    QSqlQuery &rows = insert.run({Sql::arrayLiteral(goods), Sql::arrayLiteral(warehouses)});
    while (rows.next())
        created.insert({rows.value(0).toString(), rows.value(1).toString()}, StockLocks::readRow(rows, 2));
    return created;
}

// A lock outside a transaction would end with its statement.
void requireTransaction(const QSqlDatabase &db)
{
    if (!TransactionGuard::isActive(db))
        throw std::logic_error("stock rows are locked only inside the posting's transaction");
}

} // namespace

namespace StockLocks {

QList<StockKey> lockRows(QSqlDatabase db, const QStringList &goods, const QList<StockKey> &keys,
                         QHash<StockKey, LockedStockRow> *read)
{
    // The transaction check comes before the SQLite return, so SQLite callers need an open
    // transaction as well.
    requireTransaction(db);
    if (SqlDialect::of(db).isSqlite())
        return {};
    // Goods rows are locked before any stock row, the order every posting follows.
    lockGoods(db, inLockOrder(goods));
    const QList<StockKey> wanted = inLockOrder(keys);
    // Goods and warehouses go in as two separate lists, so the lock covers their cross: keys (A,1)
    // and (B,2) also lock (A,2) and (B,1) where those rows exist.
    const QSet<StockKey> found = lockStock(db, goodsOf(wanted), warehousesOf(wanted), read);
    QList<StockKey> missing;
    for (const StockKey &key : wanted) {
        if (!found.contains(key))
            missing << key;
    }
    // With every wanted row found, nothing is created and the empty list goes back.
    if (missing.isEmpty())
        return {};
    const QHash<StockKey, LockedStockRow> created = createRows(db, missing);
    QList<StockKey> createdHere, createdMeanwhile;
    for (const StockKey &key : std::as_const(missing)) {
        if (created.contains(key)) {
            createdHere << key;
            if (read)
                read->insert(key, created.value(key));
        } else {
            // A missing key absent from `created` hit a row another transaction inserted after
            // lockStock ran, so this transaction does not hold that row yet.
            createdMeanwhile << key;
        }
    }
    if (!createdMeanwhile.isEmpty()) {
        // Read only the rows asked for: the cross of their goods and warehouses may name others.
        QHash<StockKey, LockedStockRow> meanwhile;
        lockStock(db, goodsOf(createdMeanwhile), warehousesOf(createdMeanwhile), read ? &meanwhile : nullptr);
        if (read) {
            for (const StockKey &key : std::as_const(createdMeanwhile))
                read->insert(key, meanwhile.value(key));
        }
    }
    // Only rows inserted by this call are returned, because only they are known to be empty;
    // StockPosting fills those with a line's first stock.
    return createdHere;
}

void lockEveryWarehouse(QSqlDatabase db, const QStringList &goods)
{
    requireTransaction(db);
    if (SqlDialect::of(db).isSqlite())
        return;
    const QStringList codes = inLockOrder(goods);
    lockGoods(db, codes);
    // Rows that do not exist are neither created nor read here.
    lockStock(db, codes, {});
}

} // namespace StockLocks

QString StockLocks::readColumns()
{
    // The fifth column is 1 when Goods has a row with this stock row's code and 0 otherwise, so a
    // lock also tells whether the goods exist.
    return QStringLiteral("id, FSL, FJE, FDJ, "
                          "case when exists (select 1 from Goods g where g.FIncode=NowDepot.Fincode) then 1 else 0 end");
}

LockedStockRow StockLocks::readRow(const QSqlQuery &query, int first)
{
    // Reads the five values in readColumns order from column `first` onward; any nonzero goods
    // flag counts as known.
    return {query.value(first), query.value(first + 1), query.value(first + 2), query.value(first + 3),
            query.value(first + 4).toInt() != 0};
}
