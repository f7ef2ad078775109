// The touch checkout over a catalogue of 20,000 goods in 40 categories: a page of 48 goods
// buttons filled and painted, as a category button or the next-page button shows it (the goal is
// under 30 ms). The counter p99_ms is the 99th percentile of the single pages; open_ms is how long
// the checkout took to open, reading the touch lists and building its buttons.

#include "BenchDatabase.h"
#include "BenchTill.h"
#include "WidgetBenchMain.h"
#include "pos/ui/TFM_SF_CP.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPushButton>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <map>
#include <memory>
#include <vector>

namespace {

constexpr int Goods = 20000;
constexpr int Categories = 40;
const QString Warehouse = QStringLiteral("01");

QString categoryCode(int i)
{
    return QStringLiteral("01%1").arg(i, 2, 10, QLatin1Char('0'));
}

void fill(QSqlDatabase db)
{
    insertRows(db, "DepotMsg", {"FNo", "FName"}, {{Warehouse, QStringLiteral("总仓")}});
    insertRows(db, "ClientMsg", {"FNo", "FName", "JName"}, {{"K01", QStringLiteral("零售客户"), "LS"}});
    QList<QVariantList> categories;
    for (int i = 0; i < Categories; ++i)
        categories.append({categoryCode(i), QStringLiteral("类别%1").arg(i), i});
    insertRows(db, "ClsMsg", {"FNo", "ClsName", "FSort"}, categories);
    QList<QVariantList> goods;
    for (int i = 0; i < Goods; ++i) {
        goods.append({QStringLiteral("SP%1").arg(i, 6, 10, QLatin1Char('0')), QStringLiteral("商品名称很长的一种饮料%1").arg(i),
                      QStringLiteral("ZJM%1").arg(i), categoryCode(i % Categories), "3.5", "2.1", i % 1000});
    }
    insertRows(db, "Goods", {"FIncode", "FName", "FjName", "FLeiBie", "FLSJ", "FJQJ", "FSort"}, goods);
}

struct Till : BenchTill
{
    explicit Till(QSqlDatabase db)
        : BenchTill(db, Warehouse)
    {
        checkout = std::make_unique<TFM_SF_CP>(*data, settings);
        // Eight columns and six rows of buttons.
        checkout->control(QStringLiteral("Panel_SP"))->setFixedSize(8 * 95 + 10, 6 * 74 + 10);
        QElapsedTimer clock;
        clock.start();
        checkout->prepare();
        checkout->show();
        QCoreApplication::processEvents();
        openMs = clock.nsecsElapsed() / 1e6;
    }

    std::unique_ptr<TFM_SF_CP> checkout;
    double openMs = 0;
};

std::map<BenchEngine, std::unique_ptr<Till>> &tills()
{
    static std::map<BenchEngine, std::unique_ptr<Till>> all;
    return all;
}

void touchGoodsPage(benchmark::State &state, BenchEngine engine)
{
    BenchDatabase *database = BenchDatabases::get(state, engine, QStringLiteral("touch"), fill);
    if (!database)
        return;
    auto &till = tills()[engine];
    if (!till)
        till = std::make_unique<Till>(database->db());
    TFM_SF_CP &checkout = *till->checkout;
    QWidget *area = checkout.control(QStringLiteral("Panel_SP"));
    auto *next = checkout.findChild<QPushButton *>(QStringLiteral("BtnNextGoods"));
    std::vector<double> times;
    int step = 0;
    RoundTripCount trips(state, engine, RoundTripCount::Paused);
    for (auto _ : state) {
        QElapsedTimer clock;
        trips.resume();
        clock.start();
        // Every fourth page a category (全部类别 among them), else the next page of the one shown.
        if (step % 4 == 0) {
            const QList<QPushButton *> &categories = checkout.categoryButtons();
            categories[(step / 4) % categories.size()]->click();
        } else {
            next->click();
        }
        area->repaint();
        const double seconds = clock.nsecsElapsed() / 1e9;
        trips.pause();
        state.SetIterationTime(seconds);
        times.push_back(seconds * 1000);
        ++step;
    }
    if (times.empty())
        return;
    std::sort(times.begin(), times.end());
    state.counters["p99_ms"] = times[std::min(times.size() - 1, size_t(times.size() * 0.99))];
    state.counters["buttons"] = double(checkout.goodsButtons().size());
    state.counters["open_ms"] = till->openMs;
}

} // namespace

int main(int argc, char **argv)
{
    for (BenchEngine engine : {BenchEngine::Sqlite, BenchEngine::Postgres})
        benchmark::RegisterBenchmark((std::string("BM_TouchGoodsPage/") + engineName(engine)).c_str(),
                                     [engine](benchmark::State &state) { touchGoodsPage(state, engine); })
            ->Unit(benchmark::kMillisecond)
            ->UseManualTime()
            ->Iterations(400);
    return runWidgetBenchmarks(argc, argv, [] { tills().clear(); });
}
