// The birthday reminder in a store of 100,000 member cards, half with solar and half with lunar
// birthdays spread over the year, a tenth of them disabled or lost: the page lists the members
// whose birthday is today, every row read and the footer's count made, as the list shows them.

#include "BenchDatabase.h"
#include "WidgetBenchMain.h"
#include "backoffice/cards/BirthdayPage.h"
#include "backoffice/cards/TFM_ICData.h"
#include "common/db/DataSet.h"
#include "common/ui/DataGrid.h"

#include <benchmark/benchmark.h>

namespace {

constexpr int Cards = 100'000;
const QDate Today(2013, 3, 5); // 正月廿四 of the lunar year

CardContext context()
{
    return {QStringLiteral("201008"), QStringLiteral("张三"), QStringLiteral("101")};
}

void fill(QSqlDatabase db)
{
    Sql::exec(db, "insert into ICCardType(FTypeNo,FTypeName,isCZ) values('VIP','贵宾卡','启用')");
    QList<QVariantList> cards;
    cards.reserve(Cards);
    for (int i = 0; i < Cards; ++i) {
        const QString card = QStringLiteral("C%1").arg(i, 6, 10, QLatin1Char('0'));
        const QString state = i % 20 == 0 ? QStringLiteral("禁用") : i % 20 == 1 ? QStringLiteral("挂失") : QStringLiteral("启用");
        const bool lunar = i % 2 == 1;
        // A lunar birthday is kept as a month of 1 to 12 and a day of 1 to 28 (29 and 30 would not
        // always form a date).
        const QDate birthday = lunar ? QDate(1950 + i % 50, 1 + (i / 2) % 12, 1 + (i / 24) % 28)
                                     : QDate(1950 + i % 50, 1, 1).addDays((i * 7919) % 365);
        cards.append({card, card, QStringLiteral("VIP"), state, QStringLiteral("会员%1").arg(i),
                      lunar ? QStringLiteral("农历生日") : QStringLiteral("阳历生日"), birthday});
    }
    insertRows(db, "ICCardMsg", {"CardNo", "CardNNo", "CardTypeNo", "CardStat", "HY_Name", "HY_SRType", "HY_ShengRi"}, cards);
}

struct BirthdayWindow
{
    explicit BirthdayWindow(QSqlDatabase db)
        : data(db, &context)
        , page(data, &context)
    {
        page.setToday(Today);
    }
    TFM_ICData data;
    BirthdayPage page;
};

EngineWindows<BirthdayWindow> windows(QStringLiteral("birthdays"), fill);

void listBirthdays(benchmark::State &state, BenchEngine engine)
{
    BirthdayWindow *window = windows.get(state, engine);
    if (!window)
        return;
    BirthdayPage &page = window->page;
    GridModel &model = *page.grid().model();
    int listed = 0;
    RoundTripCount trips(state, engine);
    for (auto _ : state) {
        page.query();
        page.cards().fetchAll();
        listed = page.cards().rowCount();
        if (model.footerText(0, model.columnOf(QStringLiteral("FTypeName"))) != QString::number(listed)) {
            state.SkipWithError("the footer does not count the cards listed");
            break;
        }
    }
    trips.pause();
    state.counters["cards_listed"] = listed;
    if (listed == 0)
        state.SkipWithError("nobody has a birthday today");
}

const bool registered = [] {
    onBothEngines("BM_Birthdays", listBirthdays);
    return true;
}();

} // namespace

int main(int argc, char **argv)
{
    return runWidgetBenchmarks(argc, argv, [] { windows.clear(); });
}
