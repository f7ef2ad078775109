// The stock picker of the sales page over 100,000 goods kept in 10 warehouses (a million stock
// rows): opening it on one warehouse with nothing typed, and the keyword queries a clerk types
// into it, each as the clerk waits for it. The window shows modally and has no other way to be
// shown, so each step runs inside its modal loop, as the window's tests drive it. The counter
// rows_held tells how many stock rows the list keeps after the step.

#include "BenchDatabase.h"
#include "WidgetBenchMain.h"
#include "backoffice/core/TFM_Data.h"
#include "backoffice/documents/StockPick.h"
#include "backoffice/documents/TFM_NowDepot.h"
#include "backoffice/masterdata/BrowserGridModel.h"
#include "common/db/DataSet.h"
#include "common/settings/Settings.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <benchmark/benchmark.h>
#include <functional>
#include <map>
#include <memory>

namespace {

constexpr int Goods = 100000;
constexpr int Warehouses = 10;
constexpr int Categories = 500; // leaves: 20 groups of 25 under the stock root
const QString Warehouse = QStringLiteral("01");

QString goodsCode(int i)
{
    return QStringLiteral("SP%1").arg(i, 6, 10, QLatin1Char('0'));
}

QString leaf(int i)
{
    const int n = i % Categories;
    return QStringLiteral("01%1%2").arg(n / 25 + 1, 2, 10, QLatin1Char('0')).arg(n % 25 + 1, 2, 10, QLatin1Char('0'));
}

QString warehouseCode(int d)
{
    return QStringLiteral("%1").arg(d, 2, 10, QLatin1Char('0'));
}

void fill(QSqlDatabase db)
{
    QList<QVariantList> categories;
    for (int g = 1; g <= 20; ++g)
        categories.append({QStringLiteral("01%1").arg(g, 2, 10, QLatin1Char('0')), QStringLiteral("大类%1").arg(g)});
    for (int i = 0; i < Categories; ++i)
        categories.append({leaf(i), QStringLiteral("小类%1").arg(i)});
    insertRows(db, "ClsMsg", {"FNo", "ClsName"}, categories);
    QList<QVariantList> warehouses;
    for (int d = 1; d <= Warehouses; ++d)
        warehouses.append({warehouseCode(d), QStringLiteral("仓库%1").arg(d)});
    insertRows(db, "DepotMsg", {"FNo", "FName"}, warehouses);

    QList<QVariantList> goods;
    for (int i = 0; i < Goods; ++i)
        goods.append({goodsCode(i), QStringLiteral("商品名称%1").arg(i), QStringLiteral("ZJM%1").arg(i), "500ml",
                      QStringLiteral("瓶"), leaf(i), "3.5", "3.2", "2.1", QStringLiteral("69%1").arg(i, 11, 10, QLatin1Char('0'))});
    insertRows(db, "Goods", {"FIncode", "FName", "FjName", "FGuGe", "FUnit", "FLeiBie", "FLSJ", "FPFJ", "FJQJ", "FTM"}, goods);
    // A warehouse at a time: a million rows at once would hold a gigabyte of variants.
    for (int d = 1; d <= Warehouses; ++d) {
        QList<QVariantList> stock;
        for (int i = 0; i < Goods; ++i) {
            const int quantity = (i + d) % 97;
            stock.append({goodsCode(i), warehouseCode(d), quantity, quantity * 2, 2});
        }
        insertRows(db, "NowDepot", {"Fincode", "DepotNo", "FSL", "FJE", "FDJ"}, stock);
    }
}

// One picker over the filled database, as Vantory keeps it for the whole run.
struct Picker
{
    Session session;
    Settings settings;
    std::unique_ptr<TFM_Data> data;
    std::unique_ptr<TFM_NowDepot> window;

    explicit Picker(QSqlDatabase db)
    {
        session.CurModRights = session.CurDepotRights = QStringLiteral("完全权限");
        data = std::make_unique<TFM_Data>(db, session);
        window = std::make_unique<TFM_NowDepot>(*data, settings, [](const QString &) { return false; });
    }

    // The sales page's picker on one warehouse with nothing typed; `inside` runs once it shows,
    // and the window then closes.
    void whileOpen(const std::function<void()> &inside)
    {
        QTimer::singleShot(0, window.get(), [this, inside] {
            inside();
            window->reject();
        });
        window->pickFor(NowDepotCallers::Sales, Warehouse, {});
    }
    void query(const QString &keyword)
    {
        window->findChild<QLineEdit *>("Edit1")->setText(keyword);
        window->findChild<QPushButton *>("QueryButton")->click();
    }
    double rowsHeld() const { return window->ADO_NowDepot()->rowsHeld(); }
    void waitForFooters() const
    {
        while (window->gridModel().footersPending())
            QApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
};

EngineWindows<Picker> pickers(QStringLiteral("stock_picker"), fill);

Picker *picker(benchmark::State &state, BenchEngine engine)
{
    return pickers.get(state, engine);
}

// From the call that shows the picker until its grid has painted its first screen, and with
// `footers` until the totals over the warehouse's whole stock have arrived from their background
// connection too; closing it is not timed.
void openPicker(benchmark::State &state, BenchEngine engine, bool footers)
{
    Picker *p = picker(state, engine);
    if (!p)
        return;
    RoundTripCount trips(state, engine);
    for (auto _ : state) {
        p->whileOpen([&] {
            QApplication::processEvents();
            if (footers) {
                p->waitForFooters();
                QApplication::processEvents();
            }
            state.PauseTiming();
            trips.pause();
        });
        trips.resume();
        state.ResumeTiming();
    }
    trips.pause();
    state.counters["rows_held"] = p->rowsHeld();
}

// One keyword query per iteration in the open picker, until the grid and footers have painted.
void filterPicker(benchmark::State &state, BenchEngine engine, const QString &keyword)
{
    Picker *p = picker(state, engine);
    if (!p)
        return;
    p->whileOpen([&] {
        RoundTripCount trips(state, engine);
        for (auto _ : state) {
            p->query(keyword);
            QApplication::processEvents();
        }
        trips.pause();
        state.counters["rows_held"] = p->rowsHeld();
    });
}

const bool registered = [] {
    onBothEngines("BM_StockPickerOpen", [](benchmark::State &state, BenchEngine engine) { openPicker(state, engine, false); });
    onBothEngines("BM_StockPickerOpenWithFooters",
                  [](benchmark::State &state, BenchEngine engine) { openPicker(state, engine, true); });
    // Each finds one goods item; the list shows its row in the picker's warehouse.
    const std::pair<const char *, QString> filters[] = {
        {"code", goodsCode(54321)},
        {"bar_code", QStringLiteral("6900000054321")},
        {"mnemonic", QStringLiteral("ZJM54321")},
    };
    for (const auto &[name, keyword] : filters)
        onBothEngines(std::string("BM_StockPickerFilter/") + name, [keyword](benchmark::State &state, BenchEngine engine) {
            filterPicker(state, engine, keyword);
        });
    return true;
}();

} // namespace

int main(int argc, char **argv)
{
    return runWidgetBenchmarks(argc, argv, [] { pickers.clear(); });
}
