// The till's promotions on a bill of 50 lines while 1,000 schemes are active: every line of the
// bill priced again through the checkout's promotion hook, as attaching a member card does. The
// winning scheme is a special price with every kind of limit over the bill's goods, so most lines
// count what was sold before them in a settled history of 12,000 bills (60,000 lines over a
// month). The counter ms_per_line is the time of one line (the goal is under 5 ms).

#include "BenchDatabase.h"
#include "BenchTill.h"
#include "common/db/ServerClock.h"
#include "common/db/SqlDates.h"
#include "pos/core/CheckoutBill.h"
#include "pos/core/Promotions.h"

#include <benchmark/benchmark.h>
#include <chrono>
#include <map>
#include <memory>

namespace {

constexpr int GoodsCount = 5000;
constexpr int Schemes = 1000;
constexpr int ItemsPerScheme = 20;
constexpr int WinnerItems = 200;
constexpr int SettledBills = 12000;
constexpr int LinesPerSettledBill = 5;
constexpr int HistoryDays = 30;
constexpr int BillLines = 50;
const QString Warehouse = QStringLiteral("01");

QString goodsCode(int i)
{
    return QStringLiteral("SP%1").arg(i % GoodsCount, 5, 10, QLatin1Char('0'));
}

// The goods of the bill being priced, spread over the goods list.
QString billGoods(int line)
{
    return goodsCode(line * 97);
}

void fillGoodsAndCards(QSqlDatabase db)
{
    insertRows(db, "DepotMsg", {"FNo", "FName"}, {{Warehouse, QStringLiteral("总仓")}});
    insertRows(db, "ClientMsg", {"FNo", "FName", "JName"}, {{"K01", QStringLiteral("零售客户"), "LS"}});
    insertRows(db, "ICCardType", {"FTypeNo", "FTypeName", "FZK"}, {{"01", QStringLiteral("金卡"), 100}, {"02", QStringLiteral("银卡"), 100}});
    QList<QVariantList> goods, cards;
    for (int i = 0; i < GoodsCount; ++i)
        goods.append({goodsCode(i), QStringLiteral("商品%1").arg(i), QStringLiteral("ZJM%1").arg(i), QStringLiteral("0201"),
                      "8.5", "2.1", QStringLiteral("启用"), "100"});
    insertRows(db, "Goods", {"FIncode", "FName", "FjName", "FLeiBie", "FLSJ", "FJQJ", "FisZK", "FZKValue"}, goods);
    for (int i = 0; i < 200; ++i)
        cards.append({QStringLiteral("HY%1").arg(i, 4, 10, QLatin1Char('0')), i % 2 ? "01" : "02", QStringLiteral("启用")});
    insertRows(db, "ICCardMsg", {"CardNo", "CardTypeNo", "CardStat"}, cards);
}

// 1,000 schemes of every kind and target, all active today; the one of priority 0 wins and lists
// the bill's goods under the four kinds of limit.
void fillSchemes(QSqlDatabase db, QDate today)
{
    static const QStringList targets = {QStringLiteral("全部客户"), QStringLiteral("全部会员"), QStringLiteral("01|金卡")};
    static const QStringList kinds = {QStringLiteral("每日限量"), QStringLiteral("每单限量"), QStringLiteral("期间限量"),
                                      QStringLiteral("不限量")};
    QList<QVariantList> schemes, items;
    for (int s = 0; s < Schemes; ++s) {
        const QString number = QStringLiteral("CX%1").arg(s, 6, 10, QLatin1Char('0'));
        const bool storeWide = s % 10 == 9;
        schemes.append({number, storeWide ? QStringLiteral("全场折扣") : QStringLiteral("特价促销"), QStringLiteral("促销%1").arg(s),
                        storeWide ? QVariant("90") : QVariant(), s == 0 ? 0 : 1 + s % 99,
                        SqlDates::dateText(today.addDays(-HistoryDays)), SqlDates::dateText(today.addDays(HistoryDays)),
                        "00:00:00", "23:59:59", 1, 1, 1, 1, 1, 1, 1, 1,
                        storeWide ? QVariant() : QVariant(s == 0 ? targets[0] : targets[s % 3])});
        if (storeWide)
            continue;
        const int count = s == 0 ? WinnerItems : ItemsPerScheme;
        for (int i = 0; i < count; ++i) {
            const QString goods = s == 0 ? (i < BillLines ? billGoods(i) : goodsCode(i * 13 + 1)) : goodsCode(s * 31 + i * 7);
            items.append({number, goods, "5", kinds[i % kinds.size()], "100"});
        }
    }
    insertRows(db, "CuXiao",
               {"CXBH", "CXType", "CXName", "ZKL", "YXJiBie", "sDate", "eDate", "sTime", "eTime", "sWeek1", "sWeek2", "sWeek3",
                "sWeek4", "sWeek5", "sWeek6", "sWeek7", "isQY", "FDuiXiang"},
               schemes);
    insertRows(db, "CuXiao_D", {"CXBH", "Fincode", "FTeJia", "FXLFangShi", "FXL_GSL"}, items);
}

// A month of settled till bills, a third of them to member cards.
void fillHistory(QSqlDatabase db, QDate today)
{
    QList<QVariantList> bills, lines;
    for (int b = 0; b < SettledBills; ++b) {
        const QString number = QStringLiteral("XS-101-H%1").arg(b, 7, 10, QLatin1Char('0'));
        bills.append({number, SqlDates::dateText(today.addDays(-(b % HistoryDays))), "202403", QStringLiteral("张三"), Warehouse,
                      "K01", QStringLiteral("POS销售"), 1,
                      b % 3 == 0 ? QVariant(QStringLiteral("HY%1").arg(b % 200, 4, 10, QLatin1Char('0'))) : QVariant()});
        for (int l = 0; l < LinesPerSettledBill; ++l)
            lines.append({number, goodsCode(b * 7 + l * 1013), 1 + (b + l) % 3, "8.5", "8.5", "8.5", QStringLiteral("0201")});
    }
    insertRows(db, "XS_OutDepot_M", {"DH", "FDate", "QiJian", "FCZY", "FDepotNO", "FClientNO", "FType", "isFlag", "FCardNo"}, bills);
    insertRows(db, "XS_OutDepot_D", {"DH", "Fincode", "FSL", "FDJ", "FJE", "FYSDJ", "FMemo"}, lines);
}

void fill(QSqlDatabase db)
{
    const QDate today = serverNow(db).date();
    fillGoodsAndCards(db);
    fillSchemes(db, today);
    fillHistory(db, today);
}

// One engine's till with a bill of 50 lines, entered before the promotions were switched on.
struct Till : BenchTill
{
    explicit Till(QSqlDatabase db)
        : BenchTill(db, Warehouse)
    {
        bill = std::make_unique<CheckoutBill>(*data, settings);
        bill->readDefaultClient();
        bill->SetXSD();
        for (int line = 0; line < BillLines; ++line)
            bill->addGoods(billGoods(line));
        plugInPromotions(*bill, std::make_shared<Promotions>(db));
    }

    std::unique_ptr<CheckoutBill> bill;
};

std::map<BenchEngine, std::unique_ptr<Till>> &tills()
{
    static std::map<BenchEngine, std::unique_ptr<Till>> all;
    return all;
}

void applyPromotion(benchmark::State &state, BenchEngine engine)
{
    BenchDatabase *database = BenchDatabases::get(state, engine, QStringLiteral("promotion"), fill);
    if (!database)
        return;
    auto &till = tills()[engine];
    if (!till)
        till = std::make_unique<Till>(database->db());
    CheckoutBill &bill = *till->bill;
    if (bill.lines().rowCount() != BillLines) {
        state.SkipWithError("the bill did not take its 50 lines");
        return;
    }
    double seconds = 0;
    RoundTripCount trips(state, engine);
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        for (int row = 0; bill.lines().setCurrentRow(row); ++row)
            bill.applyPromotion();
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    trips.pause();
    if (bill.lines().decimal(QStringLiteral("FDJ")) != Decimal(5)) {
        state.SkipWithError("the winning scheme did not price the bill");
        return;
    }
    state.counters["ms_per_line"] = seconds * 1000 / (double(state.iterations()) * BillLines);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    onBothEngines("BM_ApplyPromotion", applyPromotion);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    tills().clear(); // the tills' datasets go before their connections
    BenchDatabases::closeAll();
    return 0;
}
