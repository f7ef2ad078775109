// Auditing a count consumption of 100 lines (100 service items, each taking counts from the card's
// balance) in a store of 100,000 member cards, each with a count balance: the checks, the claim,
// the in-use mark, every line's count taken, the cost stamped, the receivables and the points with
// their movement row. Each run happens inside an outer transaction that is rolled back (the audit's
// own transaction nests in it as a savepoint), so every run audits the same document against the
// same balances.
//
// Beside it, in the same iterations, the raw replay: the statements that audit makes as plain
// prepared statements in one transaction. The time shown is the audit's alone; raw_ms is the
// replay's, ratio_to_raw audit / raw.

#include "BenchDatabase.h"
#include "WidgetBenchMain.h"
#include "backoffice/cards/ConsumptionAudit.h"
#include "common/db/ServerClock.h"
#include "common/db/SqlDates.h"
#include "common/posting/Ledger.h"
#include "common/db/PreparedStatement.h"
#include "tests/support/RecordingPrompt.h"

#include <benchmark/benchmark.h>
#include <chrono>

namespace {

constexpr int Cards = 100'000;
constexpr int Lines = 100;
const QString Number = QStringLiteral("XF-101-20100800001");
const QString Card = QStringLiteral("C050000");
const Decimal Price = 8;
const Decimal Cost = 3;
const Decimal CountsHeld = 1000;
const PointsSettings Points{QStringLiteral("自动计算"), QStringLiteral("0.1"), QStringLiteral("取整")};

CardContext context()
{
    return {QStringLiteral("201008"), QStringLiteral("张三"), QStringLiteral("101")};
}

QString cardNo(int i)
{
    return QStringLiteral("C%1").arg(i, 6, 10, QLatin1Char('0'));
}

QString itemCode(int i)
{
    return QStringLiteral("S%1").arg(i, 4, 10, QLatin1Char('0'));
}

Decimal countOf(int line)
{
    return 1 + line % 3;
}

Decimal total()
{
    Decimal sum;
    for (int i = 0; i < Lines; ++i)
        sum += countOf(i) * Price;
    return sum;
}

void fill(QSqlDatabase db)
{
    QList<QVariantList> cards, balances, goods, lines;
    for (int i = 0; i < Cards; ++i) {
        cards.append({cardNo(i), QStringLiteral("N%1").arg(i), QStringLiteral("VIP"), QStringLiteral("启用"),
                      QStringLiteral("启用"), QStringLiteral("启用"), 0});
        balances.append({cardNo(i), itemCode(i % Lines), CountsHeld.toString(), Price.toString(), Cost.toString(),
                         (CountsHeld * Price).toString(), (CountsHeld * Cost).toString()});
    }
    for (int i = 0; i < Lines; ++i) {
        goods.append({itemCode(i), QStringLiteral("服务%1").arg(i), itemCode(i), QStringLiteral("0201"), Cost.toString(),
                      Price.toString()});
        if (i != 0) // the card holds every item; its first came with every card's one balance above
            balances.append({Card, itemCode(i), CountsHeld.toString(), Price.toString(), Cost.toString(),
                             (CountsHeld * Price).toString(), (CountsHeld * Cost).toString()});
        lines.append({Number, itemCode(i), Price.toString(), 100, Price.toString(), countOf(i).toString(),
                      (countOf(i) * Price).toString(), Cost.toString()});
    }
    insertRows(db, "ICCardMsg", {"CardNo", "CardNNo", "CardTypeNo", "CardStat", "isJC", "isJF", "CZ_JinE"}, cards);
    insertRows(db, "ICJiCi_N", {"FCardNo", "Fincode", "FSL", "FDJ", "FJJ", "FJE", "FCBJE"}, balances);
    insertRows(db, "Goods", {"FIncode", "FName", "FjName", "FLeiBie", "FJQJ", "FLSJ"}, goods);
    insertRows(db, "ICXiaoFei_D", {"DH", "Fincode", "FYSDJ", "FZK", "FDJ", "FSL", "FJE", "FJJ"}, lines);
    Sql::exec(db, "insert into ICCardType(FTypeNo,FTypeName,isJC,isJF) values('VIP','贵宾卡','启用','启用')");
    Sql::exec(db, "insert into ICXiaoFei_M(DH,FDate,FCardNo,FXF_Type,FYS_JinE,FYH_JinE,FSS_JinE,FXJ_JE,FCZ_JE,FJC_JE,FCZY,isFlag) "
                  "values(?,'2010-08-02',?,?,?,0,?,0,0,?,?,0)",
              {Number, Card, QStringLiteral("计次消费"), total().toString(), total().toString(), total().toString(),
               context().operatorName});
}

double secondsOf(const std::function<void()> &work)
{
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The audit's statements with the values it works out, prepared and run in one transaction that is
// rolled back: the checks, the claim, the mark, every line's balance read and taken conditionally,
// the cost, the receivable rows and the points with their row.
void replay(QSqlDatabase db, const QList<LedgerRow> &ledgerRows, const QDateTime &time)
{
    PreparedStatement(db, "select count(*) from ICXiaoFei_D where DH=?").run({Number});
    PreparedStatement(db, "select id from ICCardMsg where CardNo=?").run({Card});
    PreparedStatement(db, "select CardStat, isJC, YX_Date, CZ_JinE from ICCardMsg where CardNo=?").run({Card});
    TransactionGuard tx(db);
    PreparedStatement(db, "update ICXiaoFei_M set isFlag=1 where DH=? and isFlag=0").run({Number});
    PreparedStatement lines(db, "select Fincode, FJJ, FDJ, FSL from ICXiaoFei_D where DH=? order by id");
    QSqlQuery &line = lines.run({Number});
    PreparedStatement find(db, "select id from ICJiCi_N where FCardNo=? and Fincode=?");
    PreparedStatement take(db, "update ICJiCi_N set FSL=FSL+?, FJE=FJE+?, FCBJE=FCBJE+? where id=? and FSL+?>=0");
    Decimal cost;
    while (line.next()) {
        const Decimal count = -Decimal::fromVariant(line.value(3));
        QSqlQuery &row = find.run({Card, line.value(0)});
        row.next();
        take.run({QVariant::fromValue(count), QVariant::fromValue(count * Price), QVariant::fromValue(count * Cost),
                  row.value(0), QVariant::fromValue(count)});
        cost += Decimal::fromVariant(line.value(3)) * Cost;
    }
    PreparedStatement(db, "update ICCardMsg set isFlag=1 where CardNo=? and isFlag<>1").run({Card});
    PreparedStatement(db, "update ICXiaoFei_M set FCB_JE=? where DH=?").run({QVariant::fromValue(cost), Number});
    PreparedStatement ledger(db, "insert into ShouKuan(QiJian,FDate,FGroup,FDanZi,FDH,FClientNO,FJE,FCZY,FMemo,isFlag) "
                                 "values(?,?,?,?,?,?,?,?,?,1)");
    for (const LedgerRow &row : ledgerRows)
        ledger.run({context().period, QDate(2010, 8, 2), row.group, row.source, Number, Card, QVariant::fromValue(row.amount),
                    context().operatorName, row.memo});
    const Decimal points = consumptionPoints(total(), Points);
    PreparedStatement(db, "update ICCardMsg set JF_FenShu=coalesce(JF_FenShu,0)+? where CardNo=?").run({QVariant::fromValue(points), Card});
    PreparedStatement(db, "insert into ICJiFen(QiJian,DH,FDate,FCardNo,FJiFen,FXF_JinE,FType,FCZY,isFlag) values(?,?,?,?,?,?,?,?,1)")
        .run({context().period, Number, SqlDates::dateTimeText(time), Card, QVariant::fromValue(points),
              QVariant::fromValue(total()), QStringLiteral("后台会员卡消费"), context().operatorName});
    tx.rollback();
}

void auditCardConsumption(benchmark::State &state, BenchEngine engine)
{
    BenchDatabase *database = BenchDatabases::get(state, engine, "card_consumption", fill);
    if (!database)
        return;
    QSqlDatabase db = database->db();
    RecordingPrompt prompt;
    LedgerDocument document;
    document.amount = total();
    document.countCard = total();
    document.goodsName = QStringLiteral("服务%1").arg(Lines - 1);
    const QList<LedgerRow> rows = ledgerRows(LedgerKind::CardConsumption, document);
    const QDateTime time = serverNow(db);
    double auditSeconds = 0;
    double rawSeconds = 0;
    RoundTripCount trips(state, engine);
    for (auto _ : state) {
        state.PauseTiming();
        trips.pause();
        prompt.messages.clear();
        CardAuditResult result = CardAuditResult::Failed;
        int pointRows = 0;
        {
            TransactionGuard outer(db);
            trips.resume();
            state.ResumeTiming();
            auditSeconds += secondsOf([&] { result = auditConsumption(db, context(), Number, Points); });
            state.PauseTiming();
            trips.pause();
            pointRows = Sql::scalar(db, "select count(*) from ICJiFen").toInt();
            outer.rollback();
        }
        if (result != CardAuditResult::Audited || pointRows != 1) {
            const std::string said = ("the audit did not pass: " + prompt.texts().join(u' ')).toStdString();
            state.SkipWithError(said.c_str());
            break;
        }
        rawSeconds += secondsOf([&] { replay(db, rows, time); });
        trips.resume();
        state.ResumeTiming();
    }
    trips.pause();
    if (rawSeconds > 0) {
        state.counters["raw_ms"] = benchmark::Counter(rawSeconds * 1000 / double(state.iterations()));
        state.counters["ratio_to_raw"] = benchmark::Counter(auditSeconds / rawSeconds);
    }
}

const bool registered = [] {
    onBothEngines("BM_CardConsumptionAudit", auditCardConsumption);
    return true;
}();

} // namespace

int main(int argc, char **argv)
{
    return runWidgetBenchmarks(argc, argv);
}
