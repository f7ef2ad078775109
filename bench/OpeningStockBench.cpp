// The opening stock list generated for a new shop: 100,000 goods of stock categories (and 1,000
// service items, which get no stock row) in 10 warehouses. One iteration is the clerk's
// 生成初始库存表 for one warehouse, in its one transaction: 100,000 stock rows and as many zero
// opening journal rows, with the goods and the warehouse marked in use. The ten iterations take
// the ten warehouses in turn, so the last one runs beside 900,000 rows of the others and the store
// ends with 1,000,000 of each; all_warehouses_ms is the time of the ten together.

#include "BenchDatabase.h"

#include "backoffice/finance/OpeningBalances.h"
#include "common/db/SqlDialect.h"

#include <chrono>

namespace {

const int Goods = benchScaled(100000);
constexpr int Services = 1000;
constexpr int Warehouses = 10;

void fill(QSqlDatabase db)
{
    QList<QVariantList> warehouses;
    for (int d = 0; d < Warehouses; ++d)
        warehouses.append({QStringLiteral("0%1").arg(d), QStringLiteral("仓库%1").arg(d)});
    insertRows(db, "DepotMsg", {"FNo", "FName"}, warehouses);
    Sql::run(db, QStringLiteral("insert into Goods(FIncode,FName,FjName,FLeiBie,FJQJ) ") + numberSeries(db, Goods - 1)
                     + QStringLiteral("select 'G' || i, '商品' || i, 'SP' || i, '0101', (i % 40) + 0.5 from n"));
    Sql::run(db, QStringLiteral("insert into Goods(FIncode,FName,FjName,FLeiBie) ") + numberSeries(db, Services - 1)
                     + QStringLiteral("select 'S' || i, '服务' || i, 'FW' || i, '02' from n"));
    Sql::exec(db, "update CorvaneSoft set isKaiZhang=0");
}

// Back to a store without stock rows, journal or in-use marks.
void empty(QSqlDatabase db)
{
    TransactionGuard tx(db);
    Sql::run(db, QStringLiteral("delete from NowDepot"));
    Sql::run(db, QStringLiteral("delete from JXCMX"));
    Sql::run(db, QStringLiteral("update Goods set isFlag=0"));
    Sql::run(db, QStringLiteral("update DepotMsg set isFlag=0"));
    tx.commit();
    if (SqlDialect::of(db).isPostgres())
        Sql::run(db, QStringLiteral("vacuum analyze"));
}

void generateOpeningStock(benchmark::State &state, BenchEngine engine)
{
    BenchDatabase *bench = BenchDatabases::get(state, engine, QStringLiteral("opening_stock"), fill);
    if (!bench)
        return;
    QSqlDatabase db = bench->db();
    empty(db);
    int added = 0;
    int warehouse = 0;
    double total = 0;
    double slowest = 0;
    RoundTripCount trips(state, engine, RoundTripCount::Paused);
    for (auto _ : state) {
        trips.resume();
        const auto start = std::chrono::steady_clock::now();
        added += OpeningBalances::generateStock(db, QStringLiteral("0%1").arg(warehouse++ % Warehouses), QStringLiteral("张三"));
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        trips.pause();
        state.SetIterationTime(seconds);
        total += seconds;
        slowest = std::max(slowest, seconds);
    }
    const int journal = Sql::scalar(db, QStringLiteral("select count(*) from JXCMX where FLB='期初'")).toInt();
    if (added != Goods * Warehouses || journal != added)
        state.SkipWithError("the lists were not generated whole");
    // A second run adds nothing.
    if (OpeningBalances::generateStock(db, QStringLiteral("00"), QStringLiteral("张三")) != 0)
        state.SkipWithError("a second run added stock rows");
    state.counters["stock_rows"] = added;
    state.counters["journal_rows"] = journal;
    state.counters["all_warehouses_ms"] = total * 1000;
    state.counters["slowest_warehouse_ms"] = slowest * 1000;
}

const bool registered = [] {
    for (BenchEngine engine : {BenchEngine::Sqlite, BenchEngine::Postgres})
        benchmark::RegisterBenchmark((std::string("BM_GenerateOpeningStock/") + engineName(engine)).c_str(),
                                     [engine](benchmark::State &state) { generateOpeningStock(state, engine); })
            ->UseManualTime()
            ->Iterations(Warehouses)
            ->Unit(benchmark::kMillisecond);
    return true;
}();

} // namespace

int main(int argc, char **argv)
{
    return runDatabaseBenchmarks(argc, argv);
}
