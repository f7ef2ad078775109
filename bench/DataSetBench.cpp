// A list of 100,000 goods: opening it, scrolling through its first screens and summing its footer,
// as a grid does; and, for comparison, reading it whole. The counter rows_held tells how many rows
// the list keeps after opening: it reads lazily, so it stays at the first screenful.

#include "BenchDatabase.h"
#include "WidgetBenchMain.h"
#include "common/db/DataSet.h"
#include "common/db/GridModel.h"

#include <QTableView>
#include <benchmark/benchmark.h>
#include <optional>

namespace {

constexpr int Rows = 100000;

void fill(QSqlDatabase db)
{
    QList<QVariantList> goods;
    for (int i = 0; i < Rows; ++i)
        goods.append({QStringLiteral("SP%1").arg(i, 6, 10, QLatin1Char('0')), QStringLiteral("可口可乐 %1").arg(i), "KKKL",
                      "330ml", "瓶", QStringLiteral("0101%1").arg(i % 500, 4, 10, QLatin1Char('0')), "3.5", "3.2", "3.3",
                      "2.1234", QStringLiteral("69%1").arg(i, 11, 10, QLatin1Char('0'))});
    insertRows(db, "Goods", {"FIncode", "FName", "FjName", "FGuGe", "FUnit", "FLeiBie", "FLSJ", "FPFJ", "FHYJ", "FJQJ", "FTM"},
               goods);
}

std::optional<QSqlDatabase> goodsDatabase(benchmark::State &state, BenchEngine engine)
{
    BenchDatabase *database = BenchDatabases::get(state, engine, "dataset", fill);
    return database ? std::optional(database->db()) : std::nullopt;
}

void openScrollAndSumFooter(benchmark::State &state, BenchEngine engine)
{
    const std::optional<QSqlDatabase> db = goodsDatabase(state, engine);
    if (!db)
        return;
    int held = 0;
    RoundTripCount trips(state, engine);
    for (auto _ : state) {
        DataSet ds(*db);
        ds.setSql("select * from Goods order by FIncode");
        ds.setUpdateTable("Goods");
        GridModel model(&ds);
        model.setColumns({{"FIncode", "编号"}, {"FName", "名称"}, {"FLSJ", "零售价"}, {"FJQJ", "成本价"}});
        model.setFooterRows({{{"FLSJ", GridFooter::Kind::Sum, {}}, {"FIncode", GridFooter::Kind::Count, {}}}});
        QTableView view;
        view.setModel(&model);
        view.resize(800, 600);
        ds.open();
        held = ds.rowsHeld();
        // Ten screens of paging down, as a user scrolls.
        for (int row = 0; row < 10 * 40; row += 40)
            ds.setCurrentRow(row);
        benchmark::DoNotOptimize(model.footerText(0, 2));
        benchmark::DoNotOptimize(model.footerText(0, 0));
    }
    trips.pause();
    state.counters["rows_held"] = held;
}

void readWholeList(benchmark::State &state, BenchEngine engine)
{
    const std::optional<QSqlDatabase> db = goodsDatabase(state, engine);
    if (!db)
        return;
    RoundTripCount trips(state, engine);
    for (auto _ : state) {
        DataSet ds(*db);
        ds.setSql("select * from Goods order by FIncode");
        ds.open();
        ds.last();
        benchmark::DoNotOptimize(ds.sum("FLSJ"));
    }
    trips.pause();
}

const bool registered = [] {
    onBothEngines("BM_OpenScrollAndSumFooter", openScrollAndSumFooter);
    onBothEngines("BM_ReadWholeList", readWholeList);
    return true;
}();

} // namespace

int main(int argc, char **argv)
{
    return runWidgetBenchmarks(argc, argv);
}
