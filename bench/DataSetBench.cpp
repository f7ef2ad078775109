// A list of 100,000 goods: opening it, scrolling through its first screens and summing its footer,
// as a grid does; and, for comparison, reading it whole.

#include "BenchDatabase.h"
#include "WidgetBenchMain.h"
#include "common/db/DataSet.h"
#include "common/db/GridModel.h"
#include "common/db/Sql.h"
#include "common/db/TransactionGuard.h"

#include <QTableView>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

constexpr int Rows = 100000;

QSqlDatabase goodsDatabase()
{
    static QTemporaryDir dir;
    static bool filled = false;
    if (filled)
        return QSqlDatabase::database("bench", false);
    QSqlDatabase db = benchDatabase(dir.path());
    TransactionGuard tx(db);
    for (int i = 0; i < Rows; ++i) {
        Sql::exec(db,
                  "insert into Goods(FIncode,FName,FjName,FGuGe,FUnit,FLeiBie,FLSJ,FPFJ,FHYJ,FJQJ,FTM) "
                  "values(?,?,?,?,?,?,?,?,?,?,?)",
                  {QStringLiteral("SP%1").arg(i, 6, 10, QLatin1Char('0')), QStringLiteral("可口可乐 %1").arg(i), "KKKL",
                   "330ml", "瓶", QStringLiteral("0101%1").arg(i % 500, 4, 10, QLatin1Char('0')), "3.5", "3.2", "3.3",
                   "2.1234", QStringLiteral("69%1").arg(i, 11, 10, QLatin1Char('0'))});
    }
    tx.commit();
    filled = true;
    return db;
}

void BM_OpenScrollAndSumFooter(benchmark::State &state)
{
    QSqlDatabase db = goodsDatabase();
    for (auto _ : state) {
        DataSet ds(db);
        ds.setSql("select * from Goods order by FIncode");
        ds.setUpdateTable("Goods");
        GridModel model(&ds);
        model.setColumns({{"FIncode", "编号"}, {"FName", "名称"}, {"FLSJ", "零售价"}, {"FJQJ", "成本价"}});
        model.setFooterRows({{{"FLSJ", GridFooter::Kind::Sum, {}}, {"FIncode", GridFooter::Kind::Count, {}}}});
        QTableView view;
        view.setModel(&model);
        view.resize(800, 600);
        ds.open();
        // Ten screens of paging down, as a user scrolls.
        for (int row = 0; row < 10 * 40; row += 40)
            ds.setCurrentRow(row);
        benchmark::DoNotOptimize(model.footerText(0, 2));
        benchmark::DoNotOptimize(model.footerText(0, 0));
    }
}
BENCHMARK(BM_OpenScrollAndSumFooter)->Unit(benchmark::kMillisecond);

void BM_ReadWholeList(benchmark::State &state)
{
    QSqlDatabase db = goodsDatabase();
    for (auto _ : state) {
        DataSet ds(db);
        ds.setSql("select * from Goods order by FIncode");
        ds.open();
        ds.last();
        benchmark::DoNotOptimize(ds.sum("FLSJ"));
    }
}
BENCHMARK(BM_ReadWholeList)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    return runWidgetBenchmarks(argc, argv);
}
