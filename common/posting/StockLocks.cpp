#include "StockLocks.h"

#include "common/db/KeptStatements.h"
#include "common/db/Sql.h"
#include "common/db/SqlDialect.h"
#include "common/db/TransactionGuard.h"

#include <QSet>
#include <algorithm>
#include <stdexcept>

namespace {

// Codes named by one statement: PostgreSQL takes at most 65,535 values in one.
constexpr qsizetype CodesPerStatement = 250;

// Every posting sorts as the server's "C" collation does (by the bytes of UTF-8), so the order
// does not hang on the collation the database was made with.
bool sortsBefore(const QString &a, const QString &b)
{
    return a.toUtf8() < b.toUtf8();
}

QStringList inLockOrder(QStringList codes)
{
    std::sort(codes.begin(), codes.end(), sortsBefore);
    codes.erase(std::unique(codes.begin(), codes.end()), codes.end());
    return codes;
}

QList<StockKey> inLockOrder(QList<StockKey> keys)
{
    std::sort(keys.begin(), keys.end(), [](const StockKey &a, const StockKey &b) {
        return a.goodsCode != b.goodsCode ? sortsBefore(a.goodsCode, b.goodsCode) : sortsBefore(a.warehouse, b.warehouse);
    });
    keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
    return keys;
}

QString repeated(const QString &mark, qsizetype count)
{
    return QStringList(count, mark).join(u',');
}

QVariantList valuesOf(const QStringList &texts)
{
    return QVariantList(texts.cbegin(), texts.cend());
}

void lockGoods(QSqlDatabase db, const QStringList &goods)
{
    for (qsizetype at = 0; at < goods.size(); at += CodesPerStatement) {
        const QStringList codes = goods.mid(at, CodesPerStatement);
        Sql::execKept(db, QStringLiteral("select FIncode from Goods where FIncode in (%1) order by FIncode collate \"C\" for update")
                              .arg(repeated(QStringLiteral("?"), codes.size())),
                      valuesOf(codes));
    }
}

// Locks the stock rows of the goods in the warehouses (in every warehouse when none is named) and
// returns the rows found.
QSet<StockKey> lockStock(QSqlDatabase db, const QStringList &goods, const QStringList &warehouses,
                         QHash<StockKey, LockedStockRow> *read = nullptr)
{
    QSet<StockKey> found;
    for (qsizetype at = 0; at < goods.size(); at += CodesPerStatement) {
        const QStringList codes = goods.mid(at, CodesPerStatement);
        QString sql = QStringLiteral("select Fincode, DepotNo")
                    + (read ? QStringLiteral(", id, FSL, FJE, FDJ, case when exists (select 1 from Goods g where "
                                             "g.FIncode=NowDepot.Fincode) then 1 else 0 end")
                            : QString())
                    + QStringLiteral(" from NowDepot where Fincode in (%1)").arg(repeated(QStringLiteral("?"), codes.size()));
        if (!warehouses.isEmpty())
            sql += QStringLiteral(" and DepotNo in (%1)").arg(repeated(QStringLiteral("?"), warehouses.size()));
        sql += QStringLiteral(" order by Fincode collate \"C\", DepotNo collate \"C\" for update");
        KeptStatement lock(db, sql);
        QSqlQuery &rows = lock.run(valuesOf(codes) + valuesOf(warehouses));
        while (rows.next()) {
            const StockKey key{rows.value(0).toString(), rows.value(1).toString()};
            found.insert(key);
            if (read)
                read->insert(key, {rows.value(2), rows.value(3), rows.value(4), rows.value(5), rows.value(6).toInt() != 0});
        }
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

// Creates the rows in order; returns those created here, not by another workstation meanwhile.
QList<StockKey> createRows(QSqlDatabase db, const QList<StockKey> &missing)
{
    QList<StockKey> created;
    for (qsizetype at = 0; at < missing.size(); at += CodesPerStatement) {
        const QList<StockKey> keys = missing.mid(at, CodesPerStatement);
        QVariantList values;
        for (const StockKey &key : keys)
            values << key.goodsCode << key.warehouse;
        KeptStatement insert(db, QStringLiteral("insert into NowDepot(Fincode,DepotNo) values %1 "
                                                "on conflict (Fincode,DepotNo) do nothing returning Fincode, DepotNo")
                                     .arg(repeated(QStringLiteral("(?,?)"), keys.size())));
        QSqlQuery &rows = insert.run(values);
        while (rows.next())
            created.append({rows.value(0).toString(), rows.value(1).toString()});
    }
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
    requireTransaction(db);
    if (SqlDialect::of(db).isSqlite())
        return {};
    lockGoods(db, inLockOrder(goods));
    const QList<StockKey> wanted = inLockOrder(keys);
    const QSet<StockKey> found = lockStock(db, goodsOf(wanted), warehousesOf(wanted), read);
    QList<StockKey> missing;
    for (const StockKey &key : wanted) {
        if (!found.contains(key))
            missing << key;
    }
    if (missing.isEmpty())
        return {};
    const QList<StockKey> created = createRows(db, missing);
    const QSet<StockKey> createdHere(created.cbegin(), created.cend());
    QList<StockKey> createdMeanwhile;
    for (const StockKey &key : std::as_const(missing)) {
        if (!createdHere.contains(key))
            createdMeanwhile << key;
    }
    if (!createdMeanwhile.isEmpty())
        lockStock(db, goodsOf(createdMeanwhile), warehousesOf(createdMeanwhile));
    return created;
}

void lockEveryWarehouse(QSqlDatabase db, const QStringList &goods)
{
    requireTransaction(db);
    if (SqlDialect::of(db).isSqlite())
        return;
    const QStringList codes = inLockOrder(goods);
    lockGoods(db, codes);
    lockStock(db, codes, {});
}

} // namespace StockLocks
