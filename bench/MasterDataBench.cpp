// The goods browser over 100,000 goods in 500 categories: opening it, filtering by mnemonic, code
// and category, the pickers' look-ups and the stock alarm, each as the user waits for it. The
// counter rows_held tells how many goods rows the browser keeps after the step: the list is read
// lazily, so it stays at the first screenful whatever the size of the catalogue.

#include "BenchDatabase.h"
#include "WidgetBenchMain.h"
#include "backoffice/core/BrowTree.h"
#include "backoffice/core/PickCaller.h"
#include "backoffice/core/TFM_BasicSet.h"
#include "backoffice/core/TFM_Data.h"
#include "common/db/DataSet.h"
#include "common/db/TransactionGuard.h"
#include "common/settings/Settings.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <benchmark/benchmark.h>
#include <memory>

namespace {

constexpr int Goods = 100000;
constexpr int Categories = 500; // leaves: 20 groups of 25 under the stock root
constexpr int Depots = 2;

QString code(int i)
{
    return QStringLiteral("SP%1").arg(i, 6, 10, QLatin1Char('0'));
}

QString leaf(int i)
{
    const int n = i % Categories;
    return QStringLiteral("01%1%2").arg(n / 25 + 1, 2, 10, QLatin1Char('0')).arg(n % 25 + 1, 2, 10, QLatin1Char('0'));
}

void run(QSqlQuery &statement, const QVariantList &values)
{
    for (int i = 0; i < values.size(); ++i)
        statement.bindValue(i, values[i]);
    if (!statement.exec())
        qFatal("%s", qPrintable(statement.lastQuery()));
}

void fill(QSqlDatabase db)
{
    TransactionGuard tx(db);
    QSqlQuery category(db);
    category.prepare("insert into ClsMsg(FNo,ClsName) values(?,?)");
    for (int g = 1; g <= 20; ++g)
        run(category, {QStringLiteral("01%1").arg(g, 2, 10, QLatin1Char('0')), QStringLiteral("大类%1").arg(g)});
    for (int i = 0; i < Categories; ++i)
        run(category, {leaf(i), QStringLiteral("小类%1").arg(i)});
    QSqlQuery depot(db);
    depot.prepare("insert into DepotMsg(FNo,FName) values(?,?)");
    for (int d = 1; d <= Depots; ++d)
        run(depot, {QStringLiteral("0%1").arg(d), QStringLiteral("仓库%1").arg(d)});

    QSqlQuery goods(db);
    goods.prepare("insert into Goods(FIncode,FName,FjName,FGuGe,FUnit,FLeiBie,FLSJ,FPFJ,FJQJ,FTM,FShangXian,FXiaXian,isTY) "
                  "values(?,?,?,?,?,?,?,?,?,?,?,?,?)");
    QSqlQuery stock(db);
    stock.prepare("insert into NowDepot(Fincode,DepotNo,FSL) values(?,?,?)");
    for (int i = 0; i < Goods; ++i) {
        // One goods item in a hundred has limits; one in a thousand is outside them.
        const bool limited = i % 100 == 0;
        run(goods, {code(i), QStringLiteral("商品名称%1").arg(i), QStringLiteral("ZJM%1").arg(i), "500ml", "瓶", leaf(i),
                    "3.5", "3.2", "2.1", QStringLiteral("69%1").arg(i, 11, 10, QLatin1Char('0')),
                    limited ? QVariant(100) : QVariant(), limited ? QVariant(10) : QVariant(), i % 50 == 1 ? 1 : 0});
        for (int d = 1; d <= Depots; ++d)
            run(stock, {code(i), QStringLiteral("0%1").arg(d), i % 1000 == 0 ? 5 : 50});
    }
    tx.commit();
}

struct NoTarget : PickTarget
{
    PickOutcome pickGoods(const PickedGoods *) override { return PickOutcome::Close; }
};

// One browser over the filled database, as Vantory keeps it for the whole run.
struct Browser
{
    QTemporaryDir dir;
    Session session;
    Settings settings;
    std::unique_ptr<TFM_Data> data;
    std::unique_ptr<TFM_BasicSet> window;
    NoTarget target;

    Browser()
    {
        QSqlDatabase db = benchDatabase(dir.path());
        fill(db);
        session.CurModRights = QStringLiteral("完全权限");
        data = std::make_unique<TFM_Data>(db, session);
        window = std::make_unique<TFM_BasicSet>(*data, settings);
        window->setTreeBuilder([db](QTreeWidget &tree, const QString &table, const QString &rootType) {
            BrowTree(&tree, db, table, rootType);
        });
        window->pickTargets().add(PickCallers::Purchase, PickKind::Goods, &target);
        window->resize(1024, 700);
    }

    void query(const QString &keyword)
    {
        window->findChild<QLineEdit *>("Edit1")->setText(keyword);
        window->findChild<QPushButton *>("GoodsQuery")->click();
    }
    void clickCategory(const QString &categoryCode)
    {
        auto *tree = window->findChild<QTreeWidget *>("TreeView1");
        const auto found = tree->findItems(categoryCode + u' ', Qt::MatchStartsWith | Qt::MatchRecursive);
        tree->setCurrentItem(found.first());
        emit tree->itemClicked(found.first(), 0);
    }
    double rowsHeld() const { return window->ADO_GoodS()->rowCount(); }
};

// Made on first use and gone before the application object, as windows must.
std::unique_ptr<Browser> theBrowser;

Browser &browser()
{
    if (!theBrowser)
        theBrowser = std::make_unique<Browser>();
    return *theBrowser;
}

void BM_OpenGoodsBrowser(benchmark::State &state)
{
    Browser &b = browser();
    for (auto _ : state) {
        b.window->openPage(TFM_BasicSet::GoodsPage, QStringLiteral("商品目录"));
        QApplication::processEvents(); // the grid and its footer paint
        state.PauseTiming();
        b.window->hide();
        state.ResumeTiming();
    }
    state.counters["rows_held"] = b.rowsHeld();
}
BENCHMARK(BM_OpenGoodsBrowser)->Unit(benchmark::kMillisecond);

void BM_FilterGoods(benchmark::State &state, const QString &keyword)
{
    Browser &b = browser();
    b.window->openPage(TFM_BasicSet::GoodsPage, QStringLiteral("商品目录"));
    for (auto _ : state) {
        b.query(keyword);
        QApplication::processEvents();
    }
    state.counters["rows_held"] = b.rowsHeld();
    b.window->hide();
}
BENCHMARK_CAPTURE(BM_FilterGoods, mnemonic_one, QStringLiteral("ZJM54321"))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_FilterGoods, mnemonic_many, QStringLiteral("ZJM5"))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_FilterGoods, code_one, QStringLiteral("SP054321"))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_FilterGoods, bar_code, QStringLiteral("6900000054321"))->Unit(benchmark::kMillisecond);

void BM_CategoryClick(benchmark::State &state)
{
    Browser &b = browser();
    b.window->openPage(TFM_BasicSet::GoodsPage, QStringLiteral("商品目录"));
    int n = 0;
    for (auto _ : state) {
        b.clickCategory(leaf(n++));
        QApplication::processEvents();
    }
    state.counters["rows_held"] = b.rowsHeld();
    b.window->hide();
}
BENCHMARK(BM_CategoryClick)->Unit(benchmark::kMillisecond);

// A caller whose own query found one goods item hands it over without the window.
void BM_PickerDirectLookup(benchmark::State &state)
{
    Browser &b = browser();
    int n = 0;
    for (auto _ : state)
        b.window->pickGoodsDirectly(PickCallers::Purchase, code((n++ * 7919) % Goods));
    state.counters["rows_held"] = b.rowsHeld();
}
BENCHMARK(BM_PickerDirectLookup)->Unit(benchmark::kMillisecond);

// The purchase page opens the picker with the text of its goods edit.
void BM_PurchasePickerOpen(benchmark::State &state)
{
    Browser &b = browser();
    for (auto _ : state) {
        b.window->openPicker(PickCallers::Purchase, TFM_BasicSet::GoodsPage, QStringLiteral("ZJM5432"));
        QApplication::processEvents();
        state.PauseTiming();
        b.window->hide();
        state.ResumeTiming();
    }
    state.counters["rows_held"] = b.rowsHeld();
}
BENCHMARK(BM_PurchasePickerOpen)->Unit(benchmark::kMillisecond);

void BM_OpenStockAlarm(benchmark::State &state)
{
    Browser &b = browser();
    for (auto _ : state) {
        b.window->openPage(TFM_BasicSet::AlarmPage, QStringLiteral("库存报警"));
        QApplication::processEvents();
        state.PauseTiming();
        b.window->hide();
        state.ResumeTiming();
    }
    state.counters["alarm_rows"] = b.window->ADO_BaoJing()->count();
}
BENCHMARK(BM_OpenStockAlarm)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    return runWidgetBenchmarks(argc, argv, [] { theBrowser.reset(); });
}
