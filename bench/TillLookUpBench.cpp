// The till's goods look-up over 200,000 goods: a cashier types a keyword into the open goods page
// and waits for the first screen of the list (grid and footers painted). The list is read lazily,
// so rows_held stays at the first screenful whatever the size of the catalogue.

#include "BenchTill.h"
#include "WidgetBenchMain.h"
#include "common/db/DataSet.h"
#include "pos/ui/TillLookUp.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <benchmark/benchmark.h>
#include <memory>

namespace {

constexpr int Goods = 200000;
constexpr int Categories = 500;

QString code(int i)
{
    return QStringLiteral("SP%1").arg(i, 6, 10, QLatin1Char('0'));
}

QString leaf(int i)
{
    const int n = i % Categories;
    return QStringLiteral("01%1%2").arg(n / 25 + 1, 2, 10, QLatin1Char('0')).arg(n % 25 + 1, 2, 10, QLatin1Char('0'));
}

void fill(QSqlDatabase db)
{
    QList<QVariantList> categories; // under the store's root 01
    for (int g = 1; g <= 20; ++g)
        categories.append({QStringLiteral("01%1").arg(g, 2, 10, QLatin1Char('0')), QStringLiteral("大类%1").arg(g), QVariant()});
    for (int i = 0; i < Categories; ++i)
        categories.append({leaf(i), QStringLiteral("小类%1").arg(i), QVariant()});
    insertRows(db, "ClsMsg", {"FNo", "ClsName", "ClsType"}, categories);
    insertRows(db, "DepotMsg", {"FNo", "FName"}, {{"01", "总仓"}});

    QList<QVariantList> goods;
    for (int i = 0; i < Goods; ++i)
        goods.append({code(i), QStringLiteral("商品名称%1").arg(i), QStringLiteral("ZJM%1").arg(i), "500ml", "瓶", leaf(i), "3.5",
                      "3.2", "2.1", QStringLiteral("69%1").arg(i, 11, 10, QLatin1Char('0')), i % 50 == 1 ? 1 : 0, i % 100});
    insertRows(db, "Goods", {"FIncode", "FName", "FjName", "FGuGe", "FUnit", "FLeiBie", "FLSJ", "FPFJ", "FJQJ", "FTM", "isTY", "FSort"},
               goods);
}

// The look-up window of one till over the filled database, as the till keeps it for the run.
struct LookUp
{
    BenchTill till;
    std::unique_ptr<TillLookUp> window;

    explicit LookUp(QSqlDatabase db)
        : till(db, QStringLiteral("01"))
    {
        window = std::make_unique<TillLookUp>(*till.data, till.settings);
        window->resize(1024, 700);
        window->openPage(TillLookUp::GoodsPage, QStringLiteral("商品目录"));
        QApplication::processEvents();
    }

    void query(const QString &keyword)
    {
        window->findChild<QLineEdit *>("Edit1")->setText(keyword);
        window->findChild<QPushButton *>("GoodsQuery")->click();
        QApplication::processEvents(); // the grid and its footer paint
    }
    double rowsHeld() const { return window->rows(TillLookUp::GoodsPage)->rowsHeld(); }
};

EngineWindows<LookUp> windows(QStringLiteral("till_lookup"), fill);

// One keyword per iteration, each naming other goods, so no cache of the last answer serves it.
void search(benchmark::State &state, BenchEngine engine, const std::function<QString(int)> &keyword)
{
    LookUp *lookUp = windows.get(state, engine);
    if (!lookUp)
        return;
    int n = 0;
    RoundTripCount trips(state, engine);
    for (auto _ : state)
        lookUp->query(keyword(n++));
    trips.pause();
    state.counters["rows_held"] = lookUp->rowsHeld();
    state.counters["rows"] = lookUp->window->rows(TillLookUp::GoodsPage)->rowCount();
}

const bool registered = [] {
    // A mnemonic that names one goods item, as a cashier types it.
    onBothEngines("BM_TillLookUp", [](benchmark::State &state, BenchEngine engine) {
        search(state, engine, [](int n) { return QStringLiteral("ZJM%1").arg((n * 7919) % 100000 + 100000); });
    });
    // A short mnemonic that names thousands.
    onBothEngines("BM_TillLookUpMany", [](benchmark::State &state, BenchEngine engine) {
        search(state, engine, [](int n) { return QStringLiteral("ZJM1%1").arg(n % 10); });
    });
    // A scanned bar code.
    onBothEngines("BM_TillLookUpBarcode", [](benchmark::State &state, BenchEngine engine) {
        search(state, engine, [](int n) { return QStringLiteral("69%1").arg((n * 7919) % Goods, 11, 10, QLatin1Char('0')); });
    });
    return true;
}();

} // namespace

int main(int argc, char **argv)
{
    return runWidgetBenchmarks(argc, argv, [] { windows.clear(); });
}
