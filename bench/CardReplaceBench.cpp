// Replacing a member card that has 1,000 rows of history (stored-value and points movements, count
// top-ups and their count balances, consumptions, till bills and the ledger rows of its documents)
// in a store of 20,000 cards, every tenth with history of its own, and 200,000 till bills: the password
// check, the refusal of a taken value, every row moved and the card renamed. Each run happens
// inside an outer transaction that is rolled back (the replacement's own transaction nests in it
// as a savepoint), so every run replaces the same card.

#include "BenchDatabase.h"
#include "backoffice/cards/CardReplacement.h"
#include "common/text/CardPassword.h"
#include "tests/support/RecordingPrompt.h"

#include <benchmark/benchmark.h>

namespace {

constexpr int Cards = 20'000;
constexpr int TillBills = 200'000;
const QString Card = QStringLiteral("C010000");
const QString Password = QStringLiteral("bench-pw");

QString cardNo(int i)
{
    return QStringLiteral("C%1").arg(i, 6, 10, QLatin1Char('0'));
}

// A card's rows at scale 10 (1,000 rows): 300 recharges, 300 points rows, 100 count top-ups,
// 100 consumptions, 50 count balances, 150 till bills; and a ledger row for each of its 500
// recharges, top-ups and consumptions.
void addHistory(const QString &card, int scale, QList<QVariantList> &recharges, QList<QVariantList> &points,
                QList<QVariantList> &topUps, QList<QVariantList> &consumptions, QList<QVariantList> &balances,
                QList<QVariantList> &bills, QList<QVariantList> &ledger)
{
    const auto documents = [&](const char *prefix, int count, QList<QVariantList> &rows, const QVariantList &tail) {
        for (int i = 0; i < count * scale / 10; ++i) {
            const QString number = QStringLiteral("%1%2-%3").arg(QLatin1String(prefix), card).arg(i);
            rows.append(QVariantList{number, card} + tail);
            if (std::string_view(prefix) != "JF")
                ledger.append({QStringLiteral("201008"), QStringLiteral("应收"), number, card, 8, 1});
        }
    };
    documents("CZ", 300, recharges, {50, 50, QStringLiteral("后台储值"), 1});
    documents("JF", 300, points, {100, 10, QStringLiteral("消费积分"), 1});
    documents("JC", 100, topUps, {30, 30, 1});
    documents("XF", 100, consumptions, {QStringLiteral("普通消费"), 8, 8, 1});
    for (int i = 0; i < 50 * scale / 10; ++i)
        balances.append({card, QStringLiteral("S%1").arg(i, 4, 10, QLatin1Char('0')), 5, 6, 2, 30, 10});
    for (int i = 0; i < 150 * scale / 10; ++i)
        bills.append({QStringLiteral("XS%1-%2").arg(card).arg(i), QStringLiteral("POS销售"), card});
}

void fill(QSqlDatabase db)
{
    QList<QVariantList> cards, recharges, points, topUps, consumptions, balances, bills, ledger;
    for (int i = 0; i < Cards; ++i) {
        const QString card = cardNo(i);
        cards.append({card, QStringLiteral("N%1").arg(i), QStringLiteral("VIP"), QStringLiteral("启用"),
                      card == Card ? CardPassword::storedForm(Password) : QString(), 50});
        // The card replaced holds 1,000 rows; every tenth other card a tenth of that.
        const int scale = card == Card ? 10 : (i % 10 == 0 ? 1 : 0);
        addHistory(card, scale, recharges, points, topUps, consumptions, balances, bills, ledger);
    }
    for (int i = int(bills.size()); i < TillBills; ++i)
        bills.append({QStringLiteral("XS%1").arg(i), QStringLiteral("POS销售"), QString()});
    Sql::exec(db, "insert into ICCardType(FTypeNo,FTypeName,isCZ) values('VIP','贵宾卡','启用')");
    insertRows(db, "ICCardMsg", {"CardNo", "CardNNo", "CardTypeNo", "CardStat", "dPass", "CZ_JinE"}, cards);
    insertRows(db, "ICChuZhi", {"DH", "FCardNo", "FCZ_JinE", "FSS_JinE", "FType", "isFlag"}, recharges);
    insertRows(db, "ICJiFen", {"DH", "FCardNo", "FXF_JinE", "FJiFen", "FType", "isFlag"}, points);
    insertRows(db, "ICJiCi_M", {"DH", "FCardNo", "FYS_JinE", "FSS_JinE", "isFlag"}, topUps);
    insertRows(db, "ICXiaoFei_M", {"DH", "FCardNo", "FXF_Type", "FYS_JinE", "FSS_JinE", "isFlag"}, consumptions);
    insertRows(db, "ICJiCi_N", {"FCardNo", "Fincode", "FSL", "FDJ", "FJJ", "FJE", "FCBJE"}, balances);
    insertRows(db, "XS_OutDepot_M", {"DH", "FType", "FCardNo"}, bills);
    insertRows(db, "ShouKuan", {"QiJian", "FGroup", "FDH", "FClientNO", "FJE", "isFlag"}, ledger);
}

void replaceCard(benchmark::State &state, BenchEngine engine)
{
    BenchDatabase *database = BenchDatabases::get(state, engine, "card_replace", fill);
    if (!database)
        return;
    QSqlDatabase db = database->db();
    RecordingPrompt prompt;
    const QVariant cardId = Sql::scalar(db, "select id from ICCardMsg where CardNo=?", {Card});
    RoundTripCount trips(state, engine);
    for (auto _ : state) {
        state.PauseTiming();
        trips.pause();
        prompt.messages.clear();
        CardReplacement::Outcome outcome = CardReplacement::Outcome::Failed;
        int moved = 0;
        {
            TransactionGuard outer(db);
            trips.resume();
            state.ResumeTiming();
            outcome = CardReplacement::replace(db, cardId, Password, QStringLiteral("R010000"), QStringLiteral("RN10000"));
            state.PauseTiming();
            trips.pause();
            for (const char *table : {"ICChuZhi", "ICJiFen", "ICJiCi_M", "ICXiaoFei_M", "ICJiCi_N", "XS_OutDepot_M"})
                moved += Sql::scalar(db, QStringLiteral("select count(*) from %1 where FCardNo='R010000'").arg(QLatin1String(table))).toInt();
            outer.rollback();
        }
        if (outcome != CardReplacement::Outcome::Replaced || moved != 1000) {
            const std::string said = ("the replacement did not pass: " + prompt.texts().join(u' ')).toStdString();
            state.SkipWithError(said.c_str());
            break;
        }
        trips.resume();
        state.ResumeTiming();
    }
    trips.pause();
}

const bool registered = [] {
    onBothEngines("BM_CardReplace", replaceCard);
    return true;
}();

} // namespace

int main(int argc, char **argv)
{
    return runDatabaseBenchmarks(argc, argv);
}
