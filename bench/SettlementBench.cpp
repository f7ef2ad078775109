// Settling a till bill of 50 stock lines paid partly from a member card's stored value, with
// points, through TillSettlement: the checks, the claim, the stock and journal of every line, the
// bill's amounts and card, the card's balances and movement rows, the receivable and tender rows.
// Each run happens inside an outer transaction that is rolled back (the settlement's own
// transaction nests in it as a savepoint), so every run settles the same bill against the same
// stock and card.
//
// Beside it, in the same iterations, the raw replay: the statements that settlement needs as plain
// prepared statements in one transaction. The time shown is the settlement's alone; raw_ms is the
// replay's, ratio_to_raw settlement / raw.

#include "BenchDatabase.h"
#include "common/db/ServerClock.h"
#include "common/db/SqlDates.h"
#include "common/db/SqlDialect.h"
#include "common/posting/Ledger.h"
#include "common/db/PreparedStatement.h"
#include "common/posting/StockPosting.h"
#include "pos/core/TillSettlement.h"

#include <benchmark/benchmark.h>
#include <chrono>

namespace {

// Fifty lines give a bill big enough that per-line stock and journal work outweighs the fixed
// per-bill statements.
constexpr int Lines = 50;
const QString Number = QStringLiteral("XS-101-20240300001");
const QString Warehouse = QStringLiteral("01");
const QString Client = QStringLiteral("散客");
const QString CardNo = QStringLiteral("M001");
const QString Operator = QStringLiteral("张三");
const QString Period = QStringLiteral("202403");
// One price serves as the goods' retail price in fill, each line's unit price and original price,
// and the basis of billTotal, so all three agree.
const Decimal Price = *Decimal::parse(u"3.5");
// Paid from the card's seeded balance of 1000; requestOf puts the rest of the bill into cash.
const Decimal StoredValuePaid = 100;

QString goodsCode(int i)
{
    return QStringLiteral("G%1").arg(i, 5, 10, QLatin1Char('0'));
}

Decimal quantityOf(int line)
{
    return 1 + line % 3;
}

Decimal billTotal()
{
    Decimal total;
    for (int i = 0; i < Lines; ++i)
        total += quantityOf(i) * Price;
    return total;
}

// Seeds one bill, its 50 lines, the goods and stock they name, the warehouse and one member card.
// Each run then settles this same state and rolls back.
void fill(QSqlDatabase db)
{
    QList<QVariantList> goods, stock, lines;
    for (int i = 0; i < Lines; ++i) {
        goods.append({goodsCode(i), QStringLiteral("商品%1").arg(i), goodsCode(i), QStringLiteral("0101"), "2", Price.toString()});
        // Each goods item starts with 1000 units in the warehouse at unit cost 2, so no line can
        // run the stock short.
        stock.append({goodsCode(i), Warehouse, "1000", "2000", "2"});
        lines.append({Number, goodsCode(i), quantityOf(i).toString(), Price.toString(), (quantityOf(i) * Price).toString(),
                      Price.toString(), 100, "2", QStringLiteral("0101")});
    }
    insertRows(db, "Goods", {"FIncode", "FName", "FjName", "FLeiBie", "FJQJ", "FLSJ"}, goods);
    insertRows(db, "NowDepot", {"Fincode", "DepotNo", "FSL", "FJE", "FDJ"}, stock);
    insertRows(db, "XS_OutDepot_D", {"DH", "Fincode", "FSL", "FDJ", "FJE", "FYSDJ", "FZK", "FJJ", "FMemo"}, lines);
    Sql::exec(db, "insert into DepotMsg(FNo,FName) values(?,?)", {Warehouse, QStringLiteral("总仓")});
    // The header starts with isFlag 0, which the claim (isFlag=1 where isFlag=0) needs. Because
    // every run rolls back, the bill is unclaimed again for the next one.
    Sql::exec(db, "insert into XS_OutDepot_M(DH,FDate,QiJian,FCZY,FDepotNO,FClientNO,FType,isFlag) values(?,'2024-03-05',?,?,?,?,?,0)",
              {Number, Period, Operator, Warehouse, Client, QStringLiteral("POS销售")});
    // The card starts with stored value 1000 and zero points, with points enabled, matching what
    // requestOf declares for it.
    Sql::exec(db, "insert into ICCardMsg(CardNo,CardStat,isJF,CZ_JinE,JF_FenShu) values(?,'启用','启用',1000,0)", {CardNo});
}

// Receivable and due are both billTotal (346.5); stored value pays 100 and cash 246.5; tendered
// equals due.
SettlementRequest requestOf(QSqlDatabase db)
{
    SettlementRequest r;
    r.number = Number;
    PaymentAmounts &a = r.amounts;
    a.receivable = a.due = billTotal();
    a.storedValue = StoredValuePaid;
    a.cash = a.due - StoredValuePaid;
    a.tendered = a.due;
    AttachedCard card;
    // The card's id is assigned by the database on insert, so it is read back rather than fixed.
    card.id = Sql::scalar(db, "select id from ICCardMsg where CardNo=?", {CardNo});
    card.cardNo = CardNo;
    // Declares the same balance fill seeded, 1000, which covers the 100 paid from the card.
    card.storedValue = 1000;
    card.pointsFlag = QStringLiteral("启用");
    r.card = card;
    return r;
}

SettlementContext contextOf()
{
    SettlementContext c;
    c.period = Period;
    c.operatorName = Operator;
    c.points = {QStringLiteral("自动计算"), QStringLiteral("0.1"), QStringLiteral("取整")};
    // A fixed journal time makes every run write identical journal rows.
    c.journalTime = QDateTime(QDate(2024, 3, 5), QTime(10, 0));
    return c;
}

// Measures wall time on the steady clock, independent of the benchmark's own pause and resume
// state.
double secondsOf(const std::function<void()> &work)
{
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Wraps a Decimal in a QVariant so it can be bound as a statement parameter.
QVariant bound(const Decimal &value)
{
    return QVariant::fromValue(value);
}

// The claim, the lines read, each line's stock row read (locked on a server) and written with its
// journal row, the bill's amounts, the card's balances and movement rows, the ledger rows.
void replay(QSqlDatabase db, const SettlementRequest &r)
{
    // The guard opens the replay's one transaction. The rollback at the end leaves the seeded
    // bill, stock and card unchanged for the next iteration.
    TransactionGuard tx(db);
    const PaymentAmounts &a = r.amounts;
    PreparedStatement(db, "update XS_OutDepot_M set isFlag=1 where DH=? and isFlag=0").run({Number});
    PreparedStatement header(db, "select FDepotNO, FClientNO, FDate from XS_OutDepot_M where DH=?");
    header.run({Number}).next();
    PreparedStatement lineQuery(db, "select d.Fincode, d.FSL, d.FJE, g.FName from XS_OutDepot_D d "
                                    "left join Goods g on g.FIncode=d.Fincode where d.DH=? order by d.id");
    // The result is a reference into lineQuery, so all lines are copied out before any other
    // statement runs.
    QSqlQuery &lineRows = lineQuery.run({Number});
    struct Line
    {
        QString goods;
        Decimal quantity, amount;
    };
    QList<Line> lines;
    while (lineRows.next())
        lines.append({lineRows.value(0).toString(), Decimal::fromVariant(lineRows.value(1)), Decimal::fromVariant(lineRows.value(2))});
    // The dialect's row-lock suffix is appended, so on a server each stock row is locked as it is
    // read.
    PreparedStatement read(db, "select id, FSL, FDJ from NowDepot where Fincode=? and DepotNo=?" + SqlDialect::of(db).rowLockSuffix());
    // FSL is changed by adding a delta inside SQL, rounded to 4 places, while FJE is overwritten
    // with the value computed in C++.
    PreparedStatement write(db, "update NowDepot set FSL=round(coalesce(FSL,0)+?,4), FJE=? where id=?");
    PreparedStatement journal(db, "insert into JXCMX(FDate,Fincode,FSL,FJE,FLB,FDepotNo,UserName) values(?,?,?,?,?,?,?)");
    const QDateTime time = *contextOf().journalTime;
    for (const Line &line : lines) {
        QSqlQuery &row = read.run({line.goods, Warehouse});
        row.next();
        const QVariant id = row.value(0);
        const Decimal left = Decimal::fromVariant(row.value(1)) - line.quantity;
        const Decimal value = Decimal::amountOf(left, Decimal::fromVariant(row.value(2)));
        write.run({bound(-line.quantity), bound(value), id});
        // The journal row records the sale as a negative quantity and a negative line amount.
        journal.run({time, line.goods, bound(-line.quantity), bound(-line.amount), QStringLiteral("销售"), Warehouse, Operator});
    }
    PreparedStatement(db, "update XS_OutDepot_M set YS_JE=?, YH_JE=?, FJE=?, SJXJ_JE=?, CZ_JE=?, XY_JE=?, PJ_JE=?, QT_JE=?, "
                          "JC_JE=?, SK_JE=?, ZhaoLing=?, XJ_JE=?, FMemo=?, FCardNo=? where DH=?")
        .run({bound(a.receivable), bound(a.discount), bound(a.due), bound(a.cash), bound(a.storedValue), bound(a.bankCard),
              bound(a.voucher), bound(a.other), bound(a.countCard), bound(a.tendered), bound(a.change), bound(a.cashKept()),
              QString(), CardNo, Number});
    const QString now = SqlDates::dateTimeText(serverNow(db));
    // Points are the due amount times 0.1, truncated: 346.5 × 0.1 = 34.65 gives 34.
    const Decimal points = Decimal((a.due * *Decimal::parse(u"0.1")).truncatedWhole());
    PreparedStatement(db, "insert into ICChuZhi(QiJian,DH,FDate,FCardNo,FCZ_JinE,FType,FCZY,isFlag) values(?,?,?,?,?,?,?,1)")
        .run({Period, Number, now, CardNo, bound(-a.storedValue), QStringLiteral("POS消费"), Operator});
    PreparedStatement(db, "update XS_OutDepot_M set IC_JiFen=? where DH=?").run({bound(points), Number});
    PreparedStatement(db, "insert into ICJiFen(QiJian,DH,FDate,FCardNo,FJiFen,FXF_JinE,FType,FCZY,isFlag) values(?,?,?,?,?,?,?,?,1)")
        .run({Period, Number, now, CardNo, bound(points), bound(a.due), QStringLiteral("POS消费"), Operator});
    // The balance only drops if it stays non-negative. Here 1000 − 100 = 900, and points rise by
    // 34.
    PreparedStatement(db, "update ICCardMsg set CZ_JinE=CZ_JinE-?, JF_FenShu=JF_FenShu+? where id=? and CZ_JinE-?>=0")
        .run({bound(a.storedValue), bound(points), r.card->id, bound(a.storedValue)});
    LedgerDocument doc;
    doc.amount = a.receivable;
    doc.cash = a.cashKept();
    doc.storedValue = a.storedValue;
    // The name fill gave the last line's goods item (index 49).
    doc.goodsName = QStringLiteral("商品%1").arg(Lines - 1);
    PreparedStatement ledger(db, "insert into ShouKuan(QiJian,FDate,FGroup,FDanZi,FDH,FClientNO,FJE,FCZY,FMemo,isFlag) "
                                 "values(?,?,?,?,?,?,?,?,?,1)");
    // The ledger rows come from the shared ledgerRows builder for a till sale, one ShouKuan insert
    // each, like the receivable and tender rows of the settlement.
    for (const LedgerRow &row : ledgerRows(LedgerKind::TillSale, doc))
        ledger.run({Period, QDate(2024, 3, 5), row.group, row.source, Number, Client, bound(row.amount), Operator, row.memo});
    tx.rollback();
}

void settleBill(benchmark::State &state, BenchEngine engine)
{
    // A null database means this engine is unavailable, and the benchmark returns without
    // iterating.
    BenchDatabase *database = BenchDatabases::get(state, engine, "settlement", fill);
    if (!database)
        return;
    QSqlDatabase db = database->db();
    const SettlementRequest request = requestOf(db);
    const SettlementContext context = contextOf();
    double settleSeconds = 0;
    double rawSeconds = 0;
    // Round trips are counted only while resumed, so just the settlement's statements count, not
    // the replay's or the checks'.
    RoundTripCount trips(state, engine, RoundTripCount::Paused);
    for (auto _ : state) {
        // Timing pauses so that opening the outer transaction is not charged to the settlement.
        state.PauseTiming();
        TillSettlement::Outcome outcome;
        int journalRows = 0;
        {
            // The settlement's own transaction nests in this one as a savepoint. Rolling this back
            // undoes the settlement's commit too.
            TransactionGuard outer(db);
            state.ResumeTiming();
            trips.resume();
            settleSeconds += secondsOf([&] { outcome = TillSettlement(db, db, context).run(request); });
            trips.pause();
            state.PauseTiming();
            // Counted inside the outer transaction, so it sees the settlement's journal rows
            // before the rollback. Expected is one per line, 50.
            journalRows = Sql::scalar(db, "select count(*) from JXCMX").toInt();
            outer.rollback();
        }
        // Ends the benchmark at the first unsettled outcome or wrong journal count, so a broken
        // settlement never yields a timing.
        if (outcome.result != TillSettlement::Result::Settled || journalRows != Lines) {
            const std::string said = ("the settlement did not pass: " + outcome.messages.join(u' ')).toStdString();
            state.SkipWithError(said.c_str());
            break;
        }
        // The replay runs while benchmark timing is paused, so only secondsOf records it, and it
        // never enters the reported time.
        rawSeconds += secondsOf([&] { replay(db, request); });
        state.ResumeTiming();
    }
    // Example: 10 iterations with 2 s of settlement and 0.5 s of replay give raw_ms 50 and
    // ratio_to_raw 4.
    if (rawSeconds > 0) {
        state.counters["raw_ms"] = benchmark::Counter(rawSeconds * 1000 / double(state.iterations()));
        state.counters["ratio_to_raw"] = benchmark::Counter(settleSeconds / rawSeconds);
    }
}

// Registration runs during static initialisation, before main hands control to the benchmark
// runner.
const bool registered = [] {
    onBothEngines("BM_Settlement", settleBill);
    return true;
}();

} // namespace

int main(int argc, char **argv)
{
    return runDatabaseBenchmarks(argc, argv);
}
