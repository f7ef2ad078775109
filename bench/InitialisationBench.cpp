// The data initialisation of a shop that tried the system at scale: 100,000 goods in 200
// categories and 200 brands, their stock in 10 warehouses (1,000,000 stock rows), 2,000,000
// journal rows, 200,000 purchase and 200,000 sales lines, and 10,000 member cards. Emptied whole
// (BM_Initialise) and keeping the goods (BM_InitialiseKeepingGoods, where the in-use marks of the
// kept categories and brands are worked out against every goods item). Each run initialises a
// database of its own, filled by the database itself in one transaction before the clock starts.

#include "BenchDatabase.h"
#include "backoffice/core/DataInitialisation.h"

#include <QSqlQuery>
#include <benchmark/benchmark.h>
#include <chrono>

namespace {

// Fill and the check after each run both use these same values, so the goods count left can be
// compared with Goods.
const int Goods = benchScaled(100000);
const int JournalRows = benchScaled(2000000);
const int DocumentLines = benchScaled(200000);
const int Cards = benchScaled(10000);
constexpr int Warehouses = 10;
constexpr int Categories = 200;
constexpr int Brands = 200;
// Line i belongs to document D(i / 20); at full size, 200,000 lines make 10,000 headers, D0 to
// D9999.
constexpr int LinesPerDocument = 20;

void fill(QSqlDatabase db)
{
    // numberSeries is given the last number, so Categories - 1 yields the 200 categories, coded
    // 011000 to 011199.
    Sql::run(db, QStringLiteral("insert into ClsMsg(FNo,ClsName,ClsType,isFlag) ") + numberSeries(db, Categories - 1)
                     + QStringLiteral("select '01' || (1000 + i), '分类' || i, '库存', 1 from n"));
    Sql::run(db, QStringLiteral("insert into PinPaiMsg(FName,isFlag) ") + numberSeries(db, Brands - 1)
                     + QStringLiteral("select '品牌' || i, 1 from n"));
    Sql::run(db, QStringLiteral("insert into DepotMsg(FNo,FName,isFlag) ") + numberSeries(db, Warehouses - 1)
                     + QStringLiteral("select '0' || i, '仓库' || i, 1 from n"));
    // Every fifth goods item has no brand; half the categories and brands are named by none.
    Sql::run(db, QStringLiteral("insert into Goods(FIncode,FName,FjName,FGuGe,FUnit,FLeiBie,FPinPai,FJQJ,isFlag) ")
                     + numberSeries(db, Goods - 1)
                     + QStringLiteral("select 'G' || i, '商品' || i, 'SP' || i, '500ml', '瓶', '01' || (1000 + i % %1), "
                                      "case when i % 5 = 0 then null else '品牌' || (i % %2) end, (i % 40) + 0.5, 1 from n")
                           .arg(Categories / 2)
                           .arg(Brands / 2));
    // One row per goods item and warehouse. i / 10 picks the item and i % 10 the warehouse, so i =
    // 23 is G2 in warehouse 03, matching the numbers DepotMsg got.
    Sql::run(db, QStringLiteral("insert into NowDepot(Fincode,DepotNo,FSL,FJE,FDJ) ") + numberSeries(db, Goods * Warehouses - 1)
                     + QStringLiteral("select 'G' || (i / %1), '0' || (i % %1), 5, 12.5, 2.5 from n").arg(Warehouses));
    // The first Goods rows are 期初, the rest 采购. i * 7 % Goods spreads the rows over the items, and
    // i / 10 % 10 spreads them over the warehouses.
    Sql::run(db, QStringLiteral("insert into JXCMX(FDate,Fincode,FSL,FJE,FLB,FDepotNo,UserName) ") + numberSeries(db, JournalRows - 1)
                     + QStringLiteral("select '2026-01-01', 'G' || (i * 7 % %1), 1, 2.5, "
                                      "case when i < %1 then '期初' else '采购' end, '0' || (i / 10 % %2), '张三' from n")
                           .arg(Goods)
                           .arg(Warehouses));
    for (const char *kind : {"CG_GoDepot", "XS_OutDepot"}) {
        Sql::run(db, QStringLiteral("insert into %1_M(DH,FDate,isFlag) ").arg(QLatin1String(kind))
                         + numberSeries(db, DocumentLines / LinesPerDocument - 1)
                         + QStringLiteral("select 'D' || i, '2026-01-01', 1 from n"));
        // Each line names goods item i * 13 % Goods and the document its group of twenty falls
        // into; both kinds reuse the numbers D0 upward.
        Sql::run(db, QStringLiteral("insert into %1_D(DH,Fincode,FSL,FDJ,FJE) ").arg(QLatin1String(kind))
                         + numberSeries(db, DocumentLines - 1)
                         + QStringLiteral("select 'D' || (i / %1), 'G' || (i * 13 % %2), 1, 2.5, 2.5 from n")
                               .arg(LinesPerDocument)
                               .arg(Goods));
    }
    // One receipt per document number, matching the document headers.
    Sql::run(db, QStringLiteral("insert into ShouKuan(FDH,FClientNO,FJE) ") + numberSeries(db, DocumentLines / LinesPerDocument - 1)
                     + QStringLiteral("select 'D' || i, 'K1', 10 from n"));
    Sql::run(db, QStringLiteral("insert into ICCardType(FTypeNo,FTypeName) values('01','金卡')"));
    Sql::run(db, QStringLiteral("insert into ICCardMsg(CardNo,CardNNo,CardTypeNo,HY_Name) ") + numberSeries(db, Cards - 1)
                     + QStringLiteral("select 'C' || i, 'N' || i, '01', '会员' || i from n"));
    Sql::run(db, QStringLiteral("insert into ICChuZhi(DH,FCardNo,FCZ_JinE) ") + numberSeries(db, Cards - 1)
                     + QStringLiteral("select 'CZ' || i, 'C' || i, 100 from n"));
}

void initialise(benchmark::State &state, BenchEngine engine, bool keepGoods)
{
    int goodsLeft = 0;
    // Starts paused so that filling each run's database goes uncounted; it runs only around
    // initialise.
    RoundTripCount trips(state, engine, RoundTripCount::Paused);
    for (auto _ : state) {
        // Building and filling the database stays off the clock. Each iteration needs a fresh one
        // because initialise empties it.
        state.PauseTiming();
        BenchDatabase store(engine, QStringLiteral("initialise"));
        if (!store.ok()) {
            state.SkipWithError(store.reason().c_str());
            // Timing is resumed before leaving, so the pause just taken is matched.
            state.ResumeTiming();
            return;
        }
        {
            // The whole fill goes in as one transaction, committed before settle.
            TransactionGuard tx(store.db());
            fill(store.db());
            tx.commit();
        }
        store.settle();
        QStringList groups = DataInitialisation::offeredGroups(store.db());
        // Keeping the goods means leaving 商品资料 out of the groups initialised.
        if (keepGoods)
            groups.removeAll(QStringLiteral("商品资料"));
        state.ResumeTiming();

        trips.resume();
        // With UseManualTime, the reported time is this interval alone, around initialise.
        const auto start = std::chrono::steady_clock::now();
        DataInitialisation::initialise(store.db(), groups);
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        trips.pause();

        state.PauseTiming();
        // Checked off the clock: journal and stock must be empty either way, and Goods must hold
        // every item when kept and none otherwise.
        goodsLeft = Sql::scalar(store.db(), QStringLiteral("select count(*) from Goods")).toInt();
        if (Sql::scalar(store.db(), QStringLiteral("select count(*) from JXCMX")).toInt() != 0
            || Sql::scalar(store.db(), QStringLiteral("select count(*) from NowDepot")).toInt() != 0
            || goodsLeft != (keepGoods ? Goods : 0))
            state.SkipWithError("the store was not emptied as asked");
        state.ResumeTiming();
    }
    // The goods count from the last iteration.
    state.counters["goods_kept"] = goodsLeft;
}

} // namespace

int main(int argc, char **argv)
{
    // Each engine gets both benchmarks, fixed at two iterations since every iteration first fills
    // a database of millions of rows.
    for (BenchEngine engine : {BenchEngine::Sqlite, BenchEngine::Postgres}) {
        const std::string name = engineName(engine);
        benchmark::RegisterBenchmark(("BM_Initialise/" + name).c_str(),
                                     [engine](benchmark::State &state) { initialise(state, engine, false); })
            ->UseManualTime()
            ->Iterations(2)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("BM_InitialiseKeepingGoods/" + name).c_str(),
                                     [engine](benchmark::State &state) { initialise(state, engine, true); })
            ->UseManualTime()
            ->Iterations(2)
            ->Unit(benchmark::kMillisecond);
    }
    return runDatabaseBenchmarks(argc, argv);
}
