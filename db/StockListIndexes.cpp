#include "StockListIndexes.h"

#include "common/db/Sql.h"
#include "common/db/SqlDialect.h"
#include "common/db/TransactionGuard.h"

namespace StockListIndexes {

namespace {

const QString KeywordColumns = QStringLiteral("FIncode, FName, FjName, FGuGe");

void createKeywordTable(QSqlDatabase db)
{
    Sql::run(db, QStringLiteral("create virtual table if not exists Goods_Keywords using fts5(%1, content='Goods', content_rowid='id', "
                                "tokenize='trigram')")
                     .arg(KeywordColumns));
    const QString oldRow = QStringLiteral("insert into Goods_Keywords(Goods_Keywords, rowid, %1) "
                                          "values ('delete', old.id, old.FIncode, old.FName, old.FjName, old.FGuGe);")
                               .arg(KeywordColumns);
    const QString newRow = QStringLiteral("insert into Goods_Keywords(rowid, %1) "
                                          "values (new.id, new.FIncode, new.FName, new.FjName, new.FGuGe);")
                               .arg(KeywordColumns);
    Sql::run(db, QStringLiteral("create trigger if not exists Goods_Keywords_Insert after insert on Goods begin %1 end").arg(newRow));
    Sql::run(db, QStringLiteral("create trigger if not exists Goods_Keywords_Delete after delete on Goods begin %1 end").arg(oldRow));
    Sql::run(db, QStringLiteral("create trigger if not exists Goods_Keywords_Update after update of %1 on Goods begin %2 %3 end")
                     .arg(KeywordColumns, oldRow, newRow));
    Sql::run(db, QStringLiteral("insert into Goods_Keywords(Goods_Keywords) values ('rebuild')"));
}

// Rows per key of a shop with a large catalogue (an ANALYZE of 100,000 goods in 10 warehouses).
// Only the shape matters to the planner: codes are unique, a warehouse holds many stock rows.
void describeShopShape(QSqlDatabase db)
{
    Sql::run(db, QStringLiteral("analyze sqlite_schema")); // makes sqlite_stat1
    const QList<QStringList> shape = {
        {QStringLiteral("Goods"), QStringLiteral("Goods_FIncode"), QStringLiteral("100000 1")},
        {QStringLiteral("Goods"), QStringLiteral("Goods_FIncode_CaseBlind"), QStringLiteral("100000 1")},
        {QStringLiteral("Goods"), QStringLiteral("Goods_Browse"), QStringLiteral("100000 1 1 1 1 1 1")},
        {QStringLiteral("Goods"), QStringLiteral("Goods_FTM"), QStringLiteral("100000 1")},
        {QStringLiteral("Goods"), QStringLiteral("Goods_FLeiBie"), QStringLiteral("100000 200")},
        {QStringLiteral("NowDepot"), QStringLiteral("NowDepot_DepotNo"), QStringLiteral("1000000 100000")},
        {QStringLiteral("NowDepot"), QStringLiteral("NowDepot_Fincode_DepotNo"), QStringLiteral("1000000 10 1")},
    };
    // Statistics gathered from the shop's own data stay.
    const bool analyzed = Sql::scalar(db, QStringLiteral("select count(*) from sqlite_stat1 "
                                                         "where tbl in ('Goods', 'NowDepot')")).toInt() > 0;
    if (analyzed)
        return;
    for (const QStringList &row : shape)
        Sql::exec(db, QStringLiteral("insert into sqlite_stat1(tbl, idx, stat) values (?, ?, ?)"), {row[0], row[1], row[2]});
    Sql::run(db, QStringLiteral("analyze sqlite_schema")); // reloads them
}

// PostgreSQL guesses that a test on an expression keeps one row in two hundred; the sales list's
// test of the goods' kind (the first two characters of the category) keeps nearly all of them, and
// with that guess the server sorts the whole stock before the first screen. Statistics on the
// expression, gathered with the table's, tell it the truth. A server older than version 14 has no
// statistics on expressions and stays as it was.
void describeGoodsKinds(QSqlDatabase db)
{
    TransactionGuard attempt(db); // a savepoint: a refusal must not abort the upgrade
    try {
        Sql::run(db, QStringLiteral("create statistics if not exists Goods_Kind on (substr(FLeiBie, 1, 2)) from Goods"));
        attempt.commit();
    } catch (const std::exception &e) {
        qWarning("the sales list may sort all stock first: %s", e.what());
    }
}

} // namespace

void create(QSqlDatabase db)
{
    Sql::run(db, QStringLiteral("create index if not exists Goods_Service on Goods(FIncode) "
                                "where coalesce(substr(FLeiBie, 1, 2), '') <> '01'"));
    if (!SqlDialect::of(db).isSqlite()) {
        describeGoodsKinds(db);
        return;
    }
    createKeywordTable(db);
    describeShopShape(db);
}

} // namespace StockListIndexes
