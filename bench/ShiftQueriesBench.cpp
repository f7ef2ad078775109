// The till's shift finder on a store of 40,000 bills of earlier shifts (three lines each) and a
// busy shift of 1,500 bills (four lines each, one in ten still open): the list of the shift's
// settled bills read whole, and the goods summary of its settled bills read whole, plain and with
// a goods keyword.

#include "BenchDatabase.h"
#include "common/db/DataSet.h"
#include "pos/core/ShiftQueries.h"

#include <benchmark/benchmark.h>

namespace {

// The goods items the bill lines draw from; also the expected row count of the unfiltered summary.
constexpr int Goods = 300;
constexpr int EarlierBills = 40000;
constexpr int ShiftBills = 1500;
// The busy shift's id. addBills compares against it to leave one bill in ten open only in this
// shift.
const QString Shift = QStringLiteral("BC-101-20240300099");

QString goodsCode(int i)
{
    return QStringLiteral("G%1").arg(i, 5, 10, QLatin1Char('0'));
}

// Appends count bills numbered stem plus a six-digit index, each with linesEach lines, all under
// the given shift id.
void addBills(QList<QVariantList> &headers, QList<QVariantList> &lines, const QString &stem, const QString &shift, int count,
              int linesEach)
{
    for (int b = 0; b < count; ++b) {
        const QString number = stem + QString::number(b).rightJustified(6, u'0');
        // Only in the busy shift is every bill with b % 10 == 9 left unsettled: 150 of 1500,
        // leaving 1350 settled.
        const int settled = shift == Shift && b % 10 == 9 ? 0 : 1;
        headers.append({number, "2024-03-05", "202403", QStringLiteral("张三"), "01", "K01", QStringLiteral("POS销售"), settled,
                        shift, "30", "30", "30"});
        for (int l = 0; l < linesEach; ++l) {
            const int goods = (b * 7 + l * 13) % Goods;
            // The category code follows goods % 10, the same rule fill uses for each goods item's
            // category.
            lines.append({number, goodsCode(goods), "2", "5", "10", "5", "100", QStringLiteral("02%1").arg(goods % 10, 2, 10, QLatin1Char('0'))});
        }
    }
}

void fill(QSqlDatabase db)
{
    QList<QVariantList> categories, goods, headers, lines;
    for (int c = 0; c < 10; ++c)
        categories.append({QStringLiteral("02%1").arg(c, 2, 10, QLatin1Char('0')), QStringLiteral("类别%1").arg(c)});
    for (int i = 0; i < Goods; ++i)
        goods.append({goodsCode(i), QStringLiteral("商品%1").arg(i), goodsCode(i), QStringLiteral("02%1").arg(i % 10, 2, 10, QLatin1Char('0')),
                      QStringLiteral("%1ml").arg(100 + i), QStringLiteral("瓶")});
    insertRows(db, "ClsMsg", {"FNo", "ClsName"}, categories);
    insertRows(db, "Goods", {"FIncode", "FName", "FjName", "FLeiBie", "FGuGe", "FUnit"}, goods);
    // 40 earlier shifts of 1000 bills, three lines each. Their numbers and shift ids differ from
    // the busy shift's, so they only add volume.
    for (int s = 0; s < EarlierBills / 1000; ++s)
        addBills(headers, lines, QStringLiteral("XS%1-").arg(s, 3, 10, QLatin1Char('0')),
                 QStringLiteral("BC-101-202403%1").arg(s, 5, 10, QLatin1Char('0')), 1000, 3);
    addBills(headers, lines, QStringLiteral("XS-NOW-"), Shift, ShiftBills, 4);
    insertRows(db, "XS_OutDepot_M", {"DH", "FDate", "QiJian", "FCZY", "FDepotNO", "FClientNO", "FType", "isFlag", "BCID", "YS_JE", "FJE", "XJ_JE"},
               headers);
    insertRows(db, "XS_OutDepot_D", {"DH", "Fincode", "FSL", "FDJ", "FJE", "FYSDJ", "FZK", "FMemo"}, lines);
}

// Reads every row before counting, so the timing covers the whole result. A wrong count marks the
// benchmark as skipped with the count found.
void readWhole(benchmark::State &state, DataSet &rows, int expected)
{
    rows.fetchAll();
    if (rows.rowCount() != expected)
        state.SkipWithError(("unexpected row count " + std::to_string(rows.rowCount())).c_str());
}

void settledList(benchmark::State &state, BenchEngine engine)
{
    BenchDatabase *database = BenchDatabases::get(state, engine, "shiftqueries", fill);
    if (!database)
        return;
    DataSet headers(database->db());
    RoundTripCount trips(state, engine);
    for (auto _ : state) {
        ShiftQueries::openList(headers, Shift, {{}, QStringLiteral("张三"), ShiftQueries::Settled});
        // Expects the 1350 settled bills of the busy shift: 1500 less the 150 left open.
        readWhole(state, headers, ShiftBills - ShiftBills / 10);
    }
    trips.pause();
}

void goodsSummary(benchmark::State &state, BenchEngine engine, const QString &keyword, int expected)
{
    BenchDatabase *database = BenchDatabases::get(state, engine, "shiftqueries", fill);
    if (!database)
        return;
    DataSet summary(database->db());
    RoundTripCount trips(state, engine);
    for (auto _ : state) {
        ShiftQueries::openSummary(summary, Shift, {{}, keyword});
        readWhole(state, summary, expected);
        // Keeps the computed totals of FSL and FJE from being optimised away, so the totals pass
        // is timed too.
        benchmark::DoNotOptimize(summary.totals({QStringLiteral("FSL"), QStringLiteral("FJE")}));
    }
    trips.pause();
}

const bool registered = [] {
    onBothEngines("BM_ShiftSettledBills", settledList);
    // The unfiltered summary expects one row per goods item, 300.
    onBothEngines("BM_ShiftGoodsSummary", [](benchmark::State &state, BenchEngine engine) { goodsSummary(state, engine, {}, Goods); });
    onBothEngines("BM_ShiftGoodsSummaryKeyword",
                  [](benchmark::State &state, BenchEngine engine) { goodsSummary(state, engine, QStringLiteral("商品12"), 11); });
    return true;
}();

} // namespace

int main(int argc, char **argv)
{
    return runDatabaseBenchmarks(argc, argv);
}
