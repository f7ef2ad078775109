// The keyboard checkout over 200,000 goods: a bar code scanned into the entry box until its line
// is on screen, priced by the discount rule, with the bill's amount shown (the header stores it
// when the bill is left: here when the next bill opens, between the timed scans). The counter
// p99_ms is the 99th percentile of the single scans (the goal is under 5 ms); checkout_mb is the
// memory the process took on from opening the checkout to its last scan, which must not follow the
// catalogue's size (the checkout reads the goods it is given, never the list of them).

#include "BenchDatabase.h"
#include "BenchTill.h"
#include "WidgetBenchMain.h"
#include "pos/ui/TFM_SF.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QSqlQuery>
#include <QLineEdit>
#include <QTest>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <map>
#include <memory>
#include <unistd.h>
#include <vector>

namespace {

constexpr int Goods = 200000;
constexpr int LinesPerBill = 40;
const QString Warehouse = QStringLiteral("01");

QString barcode(int i)
{
    return QStringLiteral("69%1").arg(i, 11, 10, QLatin1Char('0'));
}

void fill(QSqlDatabase db)
{
    insertRows(db, "DepotMsg", {"FNo", "FName"}, {{Warehouse, QStringLiteral("总仓")}});
    insertRows(db, "ClientMsg", {"FNo", "FName", "JName"}, {{"K01", QStringLiteral("零售客户"), "LS"}});
    QList<QVariantList> goods;
    QList<QVariantList> stock;
    for (int i = 0; i < Goods; ++i) {
        const QString code = QStringLiteral("SP%1").arg(i, 6, 10, QLatin1Char('0'));
        goods.append({code, QStringLiteral("商品名称%1").arg(i), QStringLiteral("ZJM%1").arg(i), QStringLiteral("瓶"),
                      QStringLiteral("0101"), "3.5", "2.1", barcode(i), QStringLiteral("启用"), "95"});
        stock.append({code, Warehouse, 1000000, 2100000, "2.1"});
    }
    insertRows(db, "Goods", {"FIncode", "FName", "FjName", "FUnit", "FLeiBie", "FLSJ", "FJQJ", "FTM", "FisZK", "FZKValue"}, goods);
    insertRows(db, "NowDepot", {"Fincode", "DepotNo", "FSL", "FJE", "FDJ"}, stock);
}

// The checkout of one engine's till, open on a new sale.
struct Till : BenchTill
{
    explicit Till(QSqlDatabase db)
        : BenchTill(db, Warehouse)
    {
        settings.setText(QStringLiteral("ZK_ZKGuZe"), QStringLiteral("单品折扣优先"));
        checkout = std::make_unique<TFM_SF>(*data, settings);
        checkout->prepare();
        checkout->show();
        entry = checkout->control<QLineEdit>(QStringLiteral("Edit1"));
    }

    std::unique_ptr<TFM_SF> checkout;
    QLineEdit *entry = nullptr;
};

std::map<BenchEngine, std::unique_ptr<Till>> &tills()
{
    static std::map<BenchEngine, std::unique_ptr<Till>> all;
    return all;
}

// The till shows the new bill before the cashier scans its first goods, and its event loop runs
// meanwhile: what the new bill left queued (the scroll bars fitting the empty grid) is done by then,
// not in the first scan.
void showNewBill(Till &till)
{
    till.checkout->SetXSD();
    QTest::qWait(10);
}

double percentile(std::vector<double> times, double share)
{
    std::sort(times.begin(), times.end());
    return times[std::min(times.size() - 1, size_t(double(times.size()) * share))];
}

void reportBareRoundTrips(benchmark::State &state, QSqlDatabase db)
{
    QSqlQuery bare(db);
    if (!bare.prepare(QStringLiteral("select 1")))
        return;
    std::vector<double> times;
    for (int i = 0; i < 1000; ++i) {
        QElapsedTimer clock;
        clock.start();
        if (!bare.exec() || !bare.next())
            return;
        times.push_back(clock.nsecsElapsed() / 1e6);
    }
    state.counters["bare_p50_ms"] = percentile(times, 0.5);
    state.counters["bare_p99_ms"] = percentile(times, 0.99);
}

double residentMegabytes()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> pages = statm.readAll().split(' ');
    return pages.size() > 1 ? pages[1].toDouble() * double(sysconf(_SC_PAGESIZE)) / (1024 * 1024) : 0;
}

void scanToLine(benchmark::State &state, BenchEngine engine)
{
    BenchDatabase *database = BenchDatabases::get(state, engine, QStringLiteral("scan"), fill);
    if (!database)
        return;
    const double residentBefore = residentMegabytes();
    auto &till = tills()[engine];
    if (!till) {
        till = std::make_unique<Till>(database->db());
        // A till's first bill of the day prepares its statements and fills its caches: a handful
        // of a day's scans, left out of the percentile as they are out of a day's.
        for (int warm = 0; warm < LinesPerBill; ++warm) {
            till->entry->setText(barcode(Goods - 1 - warm));
            QTest::keyClick(till->entry, Qt::Key_Return);
            QCoreApplication::processEvents();
        }
        showNewBill(*till);
    }
    std::vector<double> times;
    int scan = 0;
    RoundTripCount trips(state, engine, RoundTripCount::Paused);
    for (auto _ : state) {
        if (till->checkout->bill().lines().rowCount() >= LinesPerBill)
            showNewBill(*till);
        till->entry->setText(barcode((scan++ * 7919) % Goods));
        QElapsedTimer clock;
        trips.resume();
        clock.start();
        QTest::keyClick(till->entry, Qt::Key_Return);
        QCoreApplication::processEvents();
        const double seconds = clock.nsecsElapsed() / 1e9;
        trips.pause();
        state.SetIterationTime(seconds);
        times.push_back(seconds * 1000);
    }
    if (times.empty())
        return;
    state.counters["p99_ms"] = percentile(times, 0.99);
    state.counters["checkout_mb"] = residentMegabytes() - residentBefore;
    if (engine == BenchEngine::Postgres)
        reportBareRoundTrips(state, database->db());
}

} // namespace

int main(int argc, char **argv)
{
    for (BenchEngine engine : {BenchEngine::Sqlite, BenchEngine::Postgres})
        benchmark::RegisterBenchmark((std::string("BM_ScanToLine/") + engineName(engine)).c_str(),
                                     [engine](benchmark::State &state) { scanToLine(state, engine); })
            ->Unit(benchmark::kMillisecond)
            ->UseManualTime()
            ->Iterations(500);
    return runWidgetBenchmarks(argc, argv, [] { tills().clear(); });
}
