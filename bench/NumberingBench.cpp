// Drawing a document number and a master code from tables that already hold many rows: 100,000
// documents over many workstations and months, 5,000 more in the month of the busy workstation
// that draws (one of them typed by hand, zero-led and longer), and 100,000 clients.

#include "BenchDatabase.h"
#include "common/db/DocNumbering.h"
#include "common/db/MasterCodes.h"
#include "common/db/TransactionGuard.h"

#include <QCoreApplication>
#include <benchmark/benchmark.h>

namespace {

constexpr int Rows = 100000;
constexpr int StemRows = 5000;

QString padded(int n, int width)
{
    return QStringLiteral("%1").arg(n, width, 10, QLatin1Char('0'));
}

void fill(QSqlDatabase db)
{
    QList<QVariantList> numbers, clients;
    for (int i = 1; i <= Rows; ++i) {
        // Many workstations and periods, as a store's table holds after some years.
        numbers.append({QStringLiteral("XS-%1-2024%2%3").arg(100 + i % 20).arg(padded(1 + i % 12, 2), padded(i, 5))});
        clients.append({QStringLiteral("KH%1").arg(padded(i, 6)), "n", "n"});
    }
    for (int i = 1; i <= StemRows; ++i)
        numbers.append({QStringLiteral("XS-105-202405%1").arg(padded(i, 5))});
    numbers.append({QStringLiteral("XS-105-202405000123")});
    insertRows(db, "XS_OutDepot_M", {"DH"}, numbers);
    insertRows(db, "ClientMsg", {"FNo", "FName", "JName"}, clients);
}

void draw(benchmark::State &state, BenchEngine engine, const std::function<QString(QSqlDatabase)> &next)
{
    BenchDatabase *database = BenchDatabases::get(state, engine, "numbering", fill);
    if (!database)
        return;
    QSqlDatabase db = database->db();
    RoundTripCount trips(state, engine);
    for (auto _ : state) {
        TransactionGuard tx(db);
        benchmark::DoNotOptimize(next(db));
        tx.commit();
    }
    trips.pause();
}

const bool registered = [] {
    onBothEngines("BM_NextDocNo", [](benchmark::State &state, BenchEngine engine) {
        draw(state, engine, [](QSqlDatabase db) { return DocNumbering::next(db, *DocNumbering::kindOf("XS"), "105", "202405"); });
    });
    onBothEngines("BM_NextMasterCode", [](benchmark::State &state, BenchEngine engine) {
        draw(state, engine, [](QSqlDatabase db) { return MasterCodes::next(db, "ClientMsg", "FNo", "6", "KH"); });
    });
    return true;
}();

} // namespace

int main(int argc, char **argv)
{
    return runDatabaseBenchmarks(argc, argv);
}
