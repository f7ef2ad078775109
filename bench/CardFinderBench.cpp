// The card document finder over 100,000 member cards and 1,000,000 card movements of two years
// (400,000 stored-value and 300,000 points movements, 100,000 count top-ups and 200,000
// consumptions, each document with a line), a third of the cards counting with two balances each:
// the first screen of a page (its list, the footer figures, and the first row's lines or
// balances) for what the page shows when it opens, today's rows of everybody, and for one card
// over a year.

#include "BenchDatabase.h"
#include "backoffice/cards/CardFinderQuery.h"
#include "common/db/DataSet.h"
#include "common/db/ServerClock.h"
#include "common/db/SqlDates.h"
#include "common/db/SqlDialect.h"

#include <QDate>

namespace {

using CardFinderQuery::Page;

// Sizes of the generated data. Each movement table spreads its rows over Days dates by i % Days,
// so 400,000 recharges put 548 rows on today's date (i = 0, 730, 1460, …).
constexpr int Cards = 100'000;
constexpr int Days = 730;
constexpr int Recharges = 400'000;
constexpr int PointsRows = 300'000;
constexpr int TopUps = 100'000;
constexpr int Consumptions = 200'000;
constexpr int Staff = 20;

// The index wraps modulo Cards, so any int, including a mixed() value up to 1,000,002, names an
// existing card. For example, 100,123 and 123 both give "C000123".
QString cardNo(int i)
{
    return QStringLiteral("C%1").arg(i % Cards, 6, 10, QLatin1Char('0'));
}

// Uses the same wrap and width as cardNo, so innerCode(i) and cardNo(i) always belong to the same
// card row written by fill.
QString innerCode(int i)
{
    return QStringLiteral("N%1").arg(i % Cards, 6, 10, QLatin1Char('0'));
}

// Spreads cards and clerks independently of the dates (a row's date follows its position).
int mixed(int i)
{
    // The product is taken in 64 bits so it cannot overflow for a non-negative i, and the modulo
    // keeps the result within 0..1,000,002 so it fits an int. For example, mixed(1) is 427,799,
    // which cardNo maps to C027799.
    return int((quint64(i) * 2654435761u) % 1000003u);
}

QString clerk(int i)
{
    // Twenty clerk names in rotation. Callers pass m / 7, so the clerk does not follow the card
    // number one to one.
    return QStringLiteral("员工%1").arg(i % Staff);
}

void fill(QSqlDatabase db)
{
    // Dates are taken from the server's clock, the same source firstScreen uses for its
    // conditions. Rows stamped with offset 0 therefore fall on the day the benchmark asks for.
    const QDate today = serverNow(db).date();
    // Each stamp is the date i % Days days back, with the hour 8 + i % 12 and the minute i % 60.
    // For example, i = 731 gives yesterday at 19:11:00.
    const auto stamp = [&](int i) {
        return SqlDates::dateText(today.addDays(-(i % Days))) + QStringLiteral(" %1:%2:00").arg(8 + i % 12, 2, 10, QLatin1Char('0')).arg(i % 60, 2, 10, QLatin1Char('0'));
    };
    Sql::exec(db, "insert into ICCardType(FTypeNo,FTypeName,isCZ,isJF,isJC) values('VIP','贵宾卡','启用','启用','禁用'),"
                  "('JC','次卡','启用','启用','启用')");
    // Fifty goods, S000 to S049. These are the item codes that balances and document lines pick by
    // a value % 50.
    QList<QVariantList> goods;
    for (int i = 0; i < 50; ++i)
        goods.append({QStringLiteral("S%1").arg(i, 3, 10, QLatin1Char('0')), QStringLiteral("服务%1").arg(i), QStringLiteral("FW"),
                      QStringLiteral("02"), QStringLiteral("次"), 30, 12});
    insertRows(db, "Goods", {"FIncode", "FName", "FjName", "FLeiBie", "FUnit", "FLSJ", "FJQJ"}, goods);

    QList<QVariantList> cards, balances;
    for (int i = 0; i < Cards; ++i) {
        // Every third card (i = 0, 3, 6, …) counts. That gives 33,334 counting cards of type JC,
        // each with two balance rows. Separately, each card with i % 50 == 0 gets the other status
        // value.
        const bool counts = i % 3 == 0;
        cards.append({cardNo(i), innerCode(i), counts ? QStringLiteral("JC") : QStringLiteral("VIP"),
                      i % 50 == 0 ? QStringLiteral("禁用") : QStringLiteral("启用"), QStringLiteral("会员%1").arg(i),
                      QStringLiteral("139%1").arg(i, 8, 10, QLatin1Char('0')), counts ? QStringLiteral("启用") : QStringLiteral("禁用"),
                      100, 10});
        if (counts) {
            // The first balance holds quantities on item i % 50, and the second is all zeros on
            // the next item. For example, card 3 gets S003 and S004.
            balances.append({cardNo(i), QStringLiteral("S%1").arg(i % 50, 3, 10, QLatin1Char('0')), 5, 25, 12, 125, 60});
            balances.append({cardNo(i), QStringLiteral("S%1").arg((i + 1) % 50, 3, 10, QLatin1Char('0')), 0, 0, 0, 0, 0});
        }
    }
    insertRows(db, "ICCardMsg", {"CardNo", "CardNNo", "CardTypeNo", "CardStat", "HY_Name", "HY_HTel", "isJC", "CZ_JinE", "JF_FenShu"}, cards);
    insertRows(db, "ICJiCi_N", {"FCardNo", "Fincode", "FSL", "FDJ", "FJJ", "FJE", "FCBJE"}, balances);

    QList<QVariantList> rows;
    for (int i = 0; i < Recharges; ++i) {
        // m chooses the card, the clerk and isFlag, while i alone fixes the date. As a result a
        // card's movements scatter over the two years. isFlag is 0 when (m / 3) % 4 == 0, which is
        // roughly a quarter of the rows.
        const int m = mixed(i);
        // The till's movements carry the number swiped: every fifth the inner code.
        rows.append({QStringLiteral("201008"), QStringLiteral("CZ%1").arg(i), stamp(i), m % 5 == 0 ? innerCode(m) : cardNo(m), 50, 50,
                     QStringLiteral("后台储值"), clerk(m / 7), (m / 3) % 4 == 0 ? 0 : 1});
    }
    insertRows(db, "ICChuZhi", {"QiJian", "DH", "FDate", "FCardNo", "FCZ_JinE", "FSS_JinE", "FType", "FCZY", "isFlag"}, rows);
    rows.clear();
    for (int i = 0; i < PointsRows; ++i) {
        const int m = mixed(i);
        rows.append({QStringLiteral("201008"), QStringLiteral("JF%1").arg(i), stamp(i), m % 5 == 0 ? innerCode(m) : cardNo(m), 100, 10,
                     QStringLiteral("消费积分"), clerk(m / 7), (m / 3) % 4 == 0 ? 0 : 1});
    }
    insertRows(db, "ICJiFen", {"QiJian", "DH", "FDate", "FCardNo", "FXF_JinE", "FJiFen", "FType", "FCZY", "isFlag"}, rows);
    rows.clear();
    QList<QVariantList> lines;
    for (int i = 0; i < TopUps; ++i) {
        const int m = mixed(i);
        const QString number = QStringLiteral("JC%1").arg(i);
        // Top-ups always use the card number, never the inner code, and their date carries no time
        // of day. The document number is shared with its line so the details can follow the list
        // by DH.
        rows.append({number, SqlDates::dateText(today.addDays(-(i % Days))), cardNo(m * 3), 125, 125, clerk(m / 7), (m / 3) % 4 == 0 ? 0 : 1});
        // The single line matches its document: quantity 5 at 25 makes the 125 on the header.
        lines.append({number, QStringLiteral("S%1").arg(m % 50, 3, 10, QLatin1Char('0')), 5, 25, 12, 125});
    }
    insertRows(db, "ICJiCi_M", {"DH", "FDate", "FCardNo", "FYS_JinE", "FSS_JinE", "FCZY", "isFlag"}, rows);
    insertRows(db, "ICJiCi_D", {"DH", "Fincode", "FSL", "FDJ", "FJJ", "FJE"}, lines);
    rows.clear();
    lines.clear();
    for (int i = 0; i < Consumptions; ++i) {
        const int m = mixed(i);
        const QString number = QStringLiteral("XF%1").arg(i);
        // The single line matches its document: 30 at quantity 1 makes the 30 the header shows.
        rows.append({number, SqlDates::dateText(today.addDays(-(i % Days))), cardNo(m), QStringLiteral("普通消费"), 30, 0, 30, 30, 0, 0,
                     clerk(m / 7), (m / 3) % 4 == 0 ? 0 : 1});
        lines.append({number, QStringLiteral("S%1").arg(m % 50, 3, 10, QLatin1Char('0')), 30, 100, 30, 1, 30, 12});
    }
    insertRows(db, "ICXiaoFei_M",
               {"DH", "FDate", "FCardNo", "FXF_Type", "FYS_JinE", "FYH_JinE", "FSS_JinE", "FXJ_JE", "FCZ_JE", "FJC_JE", "FCZY", "isFlag"}, rows);
    insertRows(db, "ICXiaoFei_D", {"DH", "Fincode", "FYSDJ", "FZK", "FDJ", "FSL", "FJE", "FJJ"}, lines);
}

// These are the footer columns summed for each page. The count-balances page sums nothing, and
// only its row count is used. Every Page value is listed, and anything else falls through to the
// empty list.
const QStringList &sums(Page page)
{
    static const QStringList recharge = {"CZ_JinE", "FCZ_JinE", "FSS_JinE"};
    static const QStringList points = {"JF_FenShu", "FXF_JinE", "FJiFen"};
    static const QStringList documents = {"FYS_JinE", "FSS_JinE"};
    static const QStringList none;
    switch (page) {
    case Page::Recharges: return recharge;
    case Page::Points: return points;
    case Page::TopUps:
    case Page::Consumptions: return documents;
    case Page::CountBalances: break;
    }
    return none;
}

// A page's first screen: its list with the footer figures, and the first row's lines or balances.
void firstScreen(benchmark::State &state, BenchEngine engine, Page page,
                 const std::function<void(CardFinderQuery::DocumentConditions &)> &choose)
{
    BenchDatabase *base = BenchDatabases::get(state, engine, QStringLiteral("card_finder"), fill);
    if (!base)
        return;
    QSqlDatabase db = base->db();
    const SqlDialect dialect = SqlDialect::of(db);
    CardFinderQuery::DocumentConditions conditions;
    // Both ends start at today's server date. A choose callback may widen the range or add a card
    // afterwards.
    conditions.from = conditions.to = serverNow(db).date();
    choose(conditions);
    int rows = 0;
    RoundTripCount trips(state, engine);
    // Both DataSets are built anew in each iteration, so every pass opens the page from scratch
    // instead of reusing rows already read.
    for (auto _ : state) {
        DataSet list(db);
        DataSet details(db);
        if (page == Page::CountBalances) {
            CardFinderQuery::countCards(dialect, {}).applyTo(list);
            details.setSql(CardFinderQuery::balancesSql());
            // The balances follow the card list's current row, keyed on CardNo on both sides.
            details.setMaster(&list, QStringLiteral("CardNo"), QStringLiteral("CardNo"));
        } else {
            CardFinderQuery::documents(dialect, page, conditions).applyTo(list);
            if (page == Page::TopUps || page == Page::Consumptions) {
                details.setSql(CardFinderQuery::linesSql(page));
                // The lines follow the current document by its number. Recharges and points get no
                // details SQL or master.
                details.setMaster(&list, QStringLiteral("DH"), QStringLiteral("DH"));
            }
        }
        list.open();
        // The count from the footer totals is kept after the loop, so it can be reported and
        // checked.
        rows = list.totals(sums(page)).count;
        // The details' quantities and amounts are summed only when the details have been opened,
        // so pages without details skip this step.
        if (details.isOpen())
            details.totals({QStringLiteral("FSL"), QStringLiteral("FJE")});
        benchmark::DoNotOptimize(rows);
    }
    // Trip counting is paused before the counters are written.
    trips.pause();
    state.counters["rows"] = rows;
    // A first screen with no rows would time an empty page, so the run is reported as an error
    // instead.
    if (rows == 0)
        state.SkipWithError("the first screen listed nothing");
}

void registerAll()
{
    // The page and choose are captured by value. This keeps them valid in the registered benchmark
    // after registerAll returns.
    const auto on = [](const std::string &name, Page page, const std::function<void(CardFinderQuery::DocumentConditions &)> &choose) {
        onBothEngines(name, [=](benchmark::State &state, BenchEngine engine) { firstScreen(state, engine, page, choose); });
    };
    // This leaves the conditions as firstScreen set them: from and to both equal to today.
    const auto today = [](CardFinderQuery::DocumentConditions &) {};
    // The recharges' view, which names each movement's member: the page that opens first.
    on("BM_CardFinder", Page::Recharges, today);
    on("BM_CardFinderPoints", Page::Points, today);
    on("BM_CardFinderTopUps", Page::TopUps, today);
    on("BM_CardFinderConsumptions", Page::Consumptions, today);
    on("BM_CardFinderCountCards", Page::CountBalances, today);
    // One card's recharges over the last year, typed by its inner code.
    on("BM_CardFinderOneCardYear", Page::Recharges, [](CardFinderQuery::DocumentConditions &c) {
        // c.to already holds today's server date, so the range becomes the last 365 days.
        c.from = c.to.addDays(-365);
        // mixed(5) is 138,989, so the search is typed as N038989.
        c.card = innerCode(mixed(5));
    });
    on("BM_CardFinderOneCardConsumptions", Page::Consumptions, [](CardFinderQuery::DocumentConditions &c) {
        c.from = c.to.addDays(-365);
        // mixed(7) is 994,587, so the card searched is C094587.
        c.card = cardNo(mixed(7));
    });
}

} // namespace

int main(int argc, char **argv)
{
    // The benchmarks must be registered before the runner parses its arguments and runs them.
    registerAll();
    return runDatabaseBenchmarks(argc, argv);
}
