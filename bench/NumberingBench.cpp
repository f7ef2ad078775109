// Drawing a document number and a master code from tables that already hold many rows.

#include "BenchDatabase.h"
#include "common/db/DocNumbering.h"
#include "common/db/MasterCodes.h"
#include "common/db/Sql.h"
#include "common/db/TransactionGuard.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

constexpr int Rows = 100000;

QSqlDatabase filledDatabase(QTemporaryDir &dir)
{
    QSqlDatabase db = benchDatabase(dir.path());

    TransactionGuard tx(db);
    for (int i = 1; i <= Rows; ++i) {
        // Many workstations and periods, as a store's table holds after some years.
        const QString dh = QStringLiteral("XS-%1-2024%2%3")
                               .arg(100 + i % 20)
                               .arg(1 + i % 12, 2, 10, QLatin1Char('0'))
                               .arg(i, 5, 10, QLatin1Char('0'));
        Sql::exec(db, "insert into XS_OutDepot_M(DH) values(?)", {dh});
        Sql::exec(db, "insert into ClientMsg(FNo,FName,JName) values(?,'n','n')",
                  {QStringLiteral("KH%1").arg(i, 6, 10, QLatin1Char('0'))});
    }
    tx.commit();
    return db;
}

void BM_NextDocNo(benchmark::State &state)
{
    QTemporaryDir dir;
    QSqlDatabase db = filledDatabase(dir);
    for (auto _ : state) {
        TransactionGuard tx(db);
        benchmark::DoNotOptimize(DocNumbering::next(db, *DocNumbering::kindOf("XS"), "105", "202405"));
        tx.commit();
    }
}
BENCHMARK(BM_NextDocNo)->Unit(benchmark::kMillisecond);

void BM_NextMasterCode(benchmark::State &state)
{
    QTemporaryDir dir;
    QSqlDatabase db = filledDatabase(dir);
    for (auto _ : state) {
        TransactionGuard tx(db);
        benchmark::DoNotOptimize(MasterCodes::next(db, "ClientMsg", "FNo", "6", "KH"));
        tx.commit();
    }
}
BENCHMARK(BM_NextMasterCode)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
