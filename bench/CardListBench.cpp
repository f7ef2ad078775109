// The card list window over 100,000 member cards of 10 types: opening its card page and the
// keyword searches, each until the first screenful shows. The counter rows_held tells how many
// card rows the list keeps after the step: it is read lazily, so it stays near the first screenful.

#include "BenchDatabase.h"
#include "WidgetBenchMain.h"
#include "backoffice/cards/TFM_ICData.h"
#include "backoffice/cards/TFM_ICFind.h"
#include "backoffice/core/TFM_Data.h"
#include "common/db/DataSet.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <benchmark/benchmark.h>
#include <memory>

namespace {

// Cards are spread evenly over the types by i % Types, so each type holds 10,000 cards.
constexpr int Cards = 100'000;
constexpr int Types = 10;

QString cardNo(int i)
{
    // The number is 8 followed by seven zero-padded digits. For example, cardNo(54321) is
    // "80054321", which the card_no filter searches for.
    return QStringLiteral("8%1").arg(i, 7, 10, QLatin1Char('0'));
}

void fill(QSqlDatabase db)
{
    QList<QVariantList> types;
    for (int t = 0; t < Types; ++t)
        types.append({QStringLiteral("T%1").arg(t), QStringLiteral("卡类%1").arg(t), QStringLiteral("启用"), 1});
    insertRows(db, "ICCardType", {"FTypeNo", "FTypeName", "isCZ", "isFlag"}, types);
    QList<QVariantList> cards;
    for (int i = 0; i < Cards; ++i) {
        // One card in twenty is disabled, one in fifty lost.
        const QString status = i % 20 == 0 ? QStringLiteral("禁用") : (i % 50 == 1 ? QStringLiteral("挂失") : QStringLiteral("启用"));
        // Card 54321 gets the inner code N0054321 and the phone numbers 057100054321 and
        // 13900054321. This is why the inner_code and mobile_part keywords find it.
        cards.append({cardNo(i), QStringLiteral("N%1").arg(i, 7, 10, QLatin1Char('0')), QStringLiteral("T%1").arg(i % Types), status,
                      QStringLiteral("会员%1").arg(i), i % 2 ? QStringLiteral("男") : QStringLiteral("女"),
                      QStringLiteral("0571%1").arg(i, 8, 10, QLatin1Char('0')), QStringLiteral("139%1").arg(i, 8, 10, QLatin1Char('0')),
                      QStringLiteral("33010119800101%1").arg(i % 10000, 4, 10, QLatin1Char('0')), 100, 10});
    }
    insertRows(db, "ICCardMsg",
               {"CardNo", "CardNNo", "CardTypeNo", "CardStat", "HY_Name", "HY_Sex", "HY_Tel", "HY_HTel", "HY_SFZ", "CZ_JinE",
                "JF_FenShu"},
               cards);
}

// One card list over the filled database, as Vantory keeps it for the whole run.
struct CardList
{
    // The session is filled in before TFM_Data is built from it.
    Session session;
    std::unique_ptr<TFM_Data> data;
    std::unique_ptr<TFM_ICData> cards;
    std::unique_ptr<TFM_ICFind> window;

    explicit CardList(QSqlDatabase db)
    {
        session.CurModRights = QStringLiteral("完全权限");
        session.CurOperName = QStringLiteral("张三");
        data = std::make_unique<TFM_Data>(db, session);
        // The card context callback returns a default CardContext on every call.
        cards = std::make_unique<TFM_ICData>(db, [] { return CardContext{}; });
        window = std::make_unique<TFM_ICFind>(*data, *cards);
        // The size is fixed, so every run paints the same number of grid rows.
        window->resize(1024, 700);
    }
    // The window is released first, before the card and data objects it was built on.
    ~CardList() { window.reset(); }

    void open()
    {
        window->openPage(TFM_ICFind::CardMsgPage, QStringLiteral("会员管理-【会员卡资料】"));
        window->show();
    }
    void query(const QString &keyword)
    {
        // The page and its controls are found by object name. They exist only after open() has
        // built the card page, so open() must come first.
        QWidget *page = window->findChild<QWidget *>(QStringLiteral("CardMsg"));
        page->findChild<QLineEdit *>(QStringLiteral("KeywordEdit"))->setText(keyword);
        page->findChild<QPushButton *>(QStringLiteral("FindButton"))->click();
    }
    double rowsHeld() const { return window->cards().rowsHeld(); }
};

// One CardList is kept per engine for the whole run. The callback in main clears them.
EngineWindows<CardList> lists(QStringLiteral("card_list"), fill);

void openCardList(benchmark::State &state, BenchEngine engine)
{
    CardList *list = lists.get(state, engine);
    if (!list)
        return;
    RoundTripCount trips(state, engine);
    for (auto _ : state) {
        list->open();
        QApplication::processEvents(); // the grid and its footer paint
        // Hiding the window is left out of both the timing and the trip count, so each iteration
        // measures only opening and painting. Hiding also returns the window to the state open()
        // starts from.
        state.PauseTiming();
        trips.pause();
        list->window->hide();
        trips.resume();
        state.ResumeTiming();
    }
    trips.pause();
    state.counters["rows_held"] = list->rowsHeld();
}

void filterCards(benchmark::State &state, BenchEngine engine, const QString &keyword, int expectedAtLeast)
{
    CardList *list = lists.get(state, engine);
    if (!list)
        return;
    // The list is opened once, outside the timed loop, so the iterations measure only the search
    // and its repaint.
    list->open();
    QApplication::processEvents();
    RoundTripCount trips(state, engine);
    for (auto _ : state) {
        list->query(keyword);
        QApplication::processEvents();
    }
    trips.pause();
    // Only the last search's row count is checked against the lower bound. The "none" keyword
    // expects 0, so this check never fails for it.
    if (list->window->cards().rowCount() < expectedAtLeast)
        state.SkipWithError("the search found too few cards");
    state.counters["rows_held"] = list->rowsHeld();
    list->window->hide();
}

// Registration runs during static initialisation, before main hands control to the runner.
const bool registered = [] {
    onBothEngines("BM_CardList/open", openCardList);
    const struct
    {
        const char *name;
        QString keyword;
        int found;
    } filters[] = {
        {"card_no", cardNo(54321), 1},
        {"inner_code", QStringLiteral("N0054321"), 1},
        {"mobile_part", QStringLiteral("00054321"), 1},
        {"name_many", QStringLiteral("会员5"), 100},
        {"none", QStringLiteral("无此人"), 0},
    };
    for (const auto &f : filters) {
        // The keyword and count are copied into locals so the lambda can capture them by value.
        const QString keyword = f.keyword;
        const int found = f.found;
        onBothEngines(std::string("BM_CardList/filter_") + f.name, [keyword, found](benchmark::State &state, BenchEngine engine) {
            filterCards(state, engine, keyword, found);
        });
    }
    return true;
}();

} // namespace

int main(int argc, char **argv)
{
    return runWidgetBenchmarks(argc, argv, [] { lists.clear(); });
}
