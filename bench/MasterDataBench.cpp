// The goods browser over 100,000 goods in 500 categories: opening it, filtering by mnemonic, code
// and category, the pickers' look-ups and the stock alarm, each as the user waits for it. The
// counter rows_held tells how many goods rows the browser keeps after the step: the list is read
// lazily, so it stays at the first screenful whatever the size of the catalogue.

#include "BenchDatabase.h"
#include "WidgetBenchMain.h"
#include "backoffice/masterdata/BrowTree.h"
#include "backoffice/masterdata/PickCaller.h"
#include "backoffice/masterdata/TFM_BasicSet.h"
#include "backoffice/core/TFM_Data.h"
#include "common/db/DataSet.h"
#include "common/settings/Settings.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <benchmark/benchmark.h>
#include <functional>
#include <map>
#include <memory>

namespace {

// The catalogue's size. Every goods index from 0 to 99,999 gives one goods row and one stock row
// in each depot.
constexpr int Goods = 100000;
constexpr int Categories = 500; // leaves: 20 groups of 25 under the stock root
constexpr int Depots = 2;

// A goods code is "SP" and the index padded to six digits, so code(54321) is "SP054321", the
// code_one filter's keyword.
QString code(int i)
{
    return QStringLiteral("SP%1").arg(i, 6, 10, QLatin1Char('0'));
}

// Maps a goods index to one of the 500 leaf codes "01GGLL": group n/25+1 and leaf n%25+1, two
// digits each. For example, i=537 gives n=37, group 2 and leaf 13, which makes "010213". The goods
// take the leaves in turn, so each leaf holds 200 of them.
QString leaf(int i)
{
    const int n = i % Categories;
    return QStringLiteral("01%1%2").arg(n / 25 + 1, 2, 10, QLatin1Char('0')).arg(n % 25 + 1, 2, 10, QLatin1Char('0'));
}

// Writes the 20 group rows "01GG" before the 500 leaves under them, then the depots "01" and "02",
// the 100,000 goods and two stock rows for each goods item.
void fill(QSqlDatabase db)
{
    QList<QVariantList> categories;
    for (int g = 1; g <= 20; ++g)
        categories.append({QStringLiteral("01%1").arg(g, 2, 10, QLatin1Char('0')), QStringLiteral("大类%1").arg(g)});
    for (int i = 0; i < Categories; ++i)
        categories.append({leaf(i), QStringLiteral("小类%1").arg(i)});
    insertRows(db, "ClsMsg", {"FNo", "ClsName"}, categories);
    QList<QVariantList> depots;
    for (int d = 1; d <= Depots; ++d)
        depots.append({QStringLiteral("0%1").arg(d), QStringLiteral("仓库%1").arg(d)});
    insertRows(db, "DepotMsg", {"FNo", "FName"}, depots);

    QList<QVariantList> goods;
    QList<QVariantList> stock;
    for (int i = 0; i < Goods; ++i) {
        // One goods item in a hundred has limits; one in a thousand is outside them.
        const bool limited = i % 100 == 0;
        // The bar code is "69" and the index padded to 11 digits, so index 54321 gives
        // "6900000054321", the bar_code filter's keyword. The mnemonic "ZJM<i>" serves the
        // mnemonic filters. The upper and lower limits are set only when i%100==0, and isTY is 1
        // when i%50==1.
        goods.append({code(i), QStringLiteral("商品名称%1").arg(i), QStringLiteral("ZJM%1").arg(i), "500ml", "瓶", leaf(i), "3.5",
                      "3.2", "2.1", QStringLiteral("69%1").arg(i, 11, 10, QLatin1Char('0')),
                      limited ? QVariant(100) : QVariant(), limited ? QVariant(10) : QVariant(), i % 50 == 1 ? 1 : 0});
        // Every index with i%1000==0 also has i%100==0, so those 100 goods have limits and hold 5
        // in each depot, below their lower limit of 10. Every other goods item holds 50.
        for (int d = 1; d <= Depots; ++d)
            stock.append({code(i), QStringLiteral("0%1").arg(d), i % 1000 == 0 ? 5 : 50});
    }
    insertRows(db, "Goods",
               {"FIncode", "FName", "FjName", "FGuGe", "FUnit", "FLeiBie", "FLSJ", "FPFJ", "FJQJ", "FTM", "FShangXian", "FXiaXian", "isTY"},
               goods);
    insertRows(db, "NowDepot", {"Fincode", "DepotNo", "FSL"}, stock);
}

// Takes every goods item picked for the purchase caller and answers Close without reading it.
struct NoTarget : PickTarget
{
    PickOutcome pickGoods(const PickedGoods *) override { return PickOutcome::Close; }
};

// One browser over the filled database, as Vantory keeps it for the whole run.
struct Browser
{
    Session session;
    Settings settings;
    // The window is built over *data and settings. Both are declared before it, so they are built
    // first and destroyed after it.
    std::unique_ptr<TFM_Data> data;
    std::unique_ptr<TFM_BasicSet> window;
    NoTarget target;

    explicit Browser(QSqlDatabase db)
    {
        // The rights are set before TFM_Data is built from the session.
        session.CurModRights = QStringLiteral("完全权限");
        data = std::make_unique<TFM_Data>(db, session);
        window = std::make_unique<TFM_BasicSet>(*data, settings);
        // The lambda holds its own copy of db, because the window calls it later, each time it
        // builds the category tree.
        window->setTreeBuilder([db](QTreeWidget &tree, const QString &table, const QString &rootType) {
            BrowTree(&tree, db, table, rootType);
        });
        // This registers the target for purchase goods picks, which pickGoodsDirectly and
        // openPicker use with PickCallers::Purchase.
        window->pickTargets().add(PickCallers::Purchase, PickKind::Goods, &target);
        window->resize(1024, 700);
    }

    // Filters the way a user does it: it types the keyword into the edit and clicks the query
    // button, each found by object name.
    void query(const QString &keyword)
    {
        window->findChild<QLineEdit *>("Edit1")->setText(keyword);
        window->findChild<QPushButton *>("GoodsQuery")->click();
    }
    void clickCategory(const QString &categoryCode)
    {
        auto *tree = window->findChild<QTreeWidget *>("TreeView1");
        // Tree items start with their code and a space. The space keeps a code from matching a
        // longer code that begins with it, such as group "0102" against leaf "010213". The code
        // has to be in the tree, because first() is not allowed on an empty list.
        const auto found = tree->findItems(categoryCode + u' ', Qt::MatchStartsWith | Qt::MatchRecursive);
        tree->setCurrentItem(found.first());
        // setCurrentItem does not emit itemClicked, so the click the browser reacts to is emitted
        // here by hand.
        emit tree->itemClicked(found.first(), 0);
    }
    double rowsHeld() const { return window->ADO_GoodS()->rowsHeld(); }
};

// Holds the browsers under the name master_data, with fill to fill their database. main's callback
// clears them.
EngineWindows<Browser> browsers(QStringLiteral("master_data"), fill);

Browser *browser(benchmark::State &state, BenchEngine engine)
{
    return browsers.get(state, engine);
}

void openGoodsBrowser(benchmark::State &state, BenchEngine engine)
{
    Browser *b = browser(state, engine);
    // A null browser means there is none for this engine, and the benchmark returns without
    // running its loop.
    if (!b)
        return;
    RoundTripCount trips(state, engine);
    for (auto _ : state) {
        // Each iteration opens the page after the previous one was hidden, so each timed step is a
        // fresh open.
        b->window->openPage(TFM_BasicSet::GoodsPage, QStringLiteral("商品目录"));
        QApplication::processEvents(); // the grid and its footer paint
        // Hiding is kept out of both the time and the round-trip count.
        state.PauseTiming();
        trips.pause();
        b->window->hide();
        trips.resume();
        state.ResumeTiming();
    }
    trips.pause();
    state.counters["rows_held"] = b->rowsHeld();
}

// One step per iteration on the open goods page, as the user waits for each.
void onGoodsPage(benchmark::State &state, BenchEngine engine, const std::function<void(Browser &, int)> &step)
{
    Browser *b = browser(state, engine);
    if (!b)
        return;
    // The page is opened once, before the round trips are counted and before the loop. Every step
    // then runs on the same open page.
    b->window->openPage(TFM_BasicSet::GoodsPage, QStringLiteral("商品目录"));
    int n = 0;
    RoundTripCount trips(state, engine);
    for (auto _ : state) {
        // n counts the steps. The category step uses it to walk through the leaves.
        step(*b, n++);
        QApplication::processEvents();
    }
    trips.pause();
    state.counters["rows_held"] = b->rowsHeld();
    // The page is hidden after the run, so the next benchmark finds the browser hidden.
    b->window->hide();
}

// A caller whose own query found one goods item hands it over without the window.
void pickerDirectLookup(benchmark::State &state, BenchEngine engine)
{
    Browser *b = browser(state, engine);
    if (!b)
        return;
    int n = 0;
    RoundTripCount trips(state, engine);
    for (auto _ : state)
        b->window->pickGoodsDirectly(PickCallers::Purchase, code((n++ * 7919) % Goods));
    trips.pause();
    state.counters["rows_held"] = b->rowsHeld();
}

// The purchase page opens the picker with the text of its goods edit.
void purchasePickerOpen(benchmark::State &state, BenchEngine engine)
{
    Browser *b = browser(state, engine);
    if (!b)
        return;
    RoundTripCount trips(state, engine);
    for (auto _ : state) {
        b->window->openPicker(PickCallers::Purchase, TFM_BasicSet::GoodsPage, QStringLiteral("ZJM5432"));
        QApplication::processEvents();
        state.PauseTiming();
        trips.pause();
        b->window->hide();
        trips.resume();
        state.ResumeTiming();
    }
    trips.pause();
    state.counters["rows_held"] = b->rowsHeld();
}

void openStockAlarm(benchmark::State &state, BenchEngine engine)
{
    Browser *b = browser(state, engine);
    if (!b)
        return;
    RoundTripCount trips(state, engine);
    for (auto _ : state) {
        b->window->openPage(TFM_BasicSet::AlarmPage, QStringLiteral("库存报警"));
        QApplication::processEvents();
        state.PauseTiming();
        trips.pause();
        b->window->hide();
        trips.resume();
        state.ResumeTiming();
    }
    trips.pause();
    // Reports how many rows the alarm data set holds after the last open, in place of rows_held.
    state.counters["alarm_rows"] = b->window->ADO_BaoJing()->count();
}

// Runs during static initialisation, so the benchmarks are registered before main hands over to
// the runner.
const bool registered = [] {
    onBothEngines("BM_OpenGoodsBrowser", openGoodsBrowser);
    // Items 54321 and "ZJM5" drive these filters: its mnemonic, a short mnemonic prefix, its code
    // and its bar code.
    const std::pair<const char *, QString> filters[] = {
        {"mnemonic_one", QStringLiteral("ZJM54321")},
        {"mnemonic_many", QStringLiteral("ZJM5")},
        {"code_one", QStringLiteral("SP054321")},
        {"bar_code", QStringLiteral("6900000054321")},
    };
    for (const auto &[name, keyword] : filters)
        onBothEngines(std::string("BM_FilterGoods/") + name, [keyword](benchmark::State &state, BenchEngine engine) {
            onGoodsPage(state, engine, [&](Browser &b, int) { b.query(keyword); });
        });
    onBothEngines("BM_CategoryClick", [](benchmark::State &state, BenchEngine engine) {
        // The clicks cycle through the 500 leaves. Step 500 clicks leaf(0) again.
        onGoodsPage(state, engine, [](Browser &b, int n) { b.clickCategory(leaf(n)); });
    });
    onBothEngines("BM_PickerDirectLookup", pickerDirectLookup);
    onBothEngines("BM_PurchasePickerOpen", purchasePickerOpen);
    onBothEngines("BM_OpenStockAlarm", openStockAlarm);
    return true;
}();

} // namespace

int main(int argc, char **argv)
{
    return runWidgetBenchmarks(argc, argv, [] { browsers.clear(); });
}
