// Auditing a purchase of 1,000 lines (1,000 goods in one warehouse, every stock row present): the
// claim, the rows locked in order and posted together (StockPosting::postAll), the payables with
// two tenders, the in-use marks; rolled back after each run, so every run audits the same document
// into the same stock.
//
// Beside it, in the same iterations, the raw replay: what that audit writes (claim, stock rows,
// goods costs, journal, ledger, marks) as plain prepared statements, one a line, in one
// transaction, without the library. The time shown is the audit's; ratio_to_raw is audit / raw.

#include "BenchDatabase.h"
#include "common/db/ServerClock.h"
#include "common/db/SqlDates.h"
#include "common/posting/DocumentClaim.h"
#include "common/posting/InUseMarks.h"
#include "common/posting/Ledger.h"
#include "common/posting/StockPosting.h"

#include <QCoreApplication>
#include <QSqlError>
#include <benchmark/benchmark.h>
#include <chrono>

namespace {

// A purchase of one line per goods item, over goods G00000 to G00999.
constexpr int Lines = 1000;
const QString Warehouse = QStringLiteral("01");
const QString Provider = QStringLiteral("GYS01");
const QString Number = QStringLiteral("CG-1-20240300001");
// Every stock row starts at 100 units worth 200, which is a unit cost of 2.
const Decimal StockQuantity = 100;
const Decimal StockValue = 200;

QString goodsCode(int i)
{
    return QStringLiteral("G%1").arg(i, 5, 10, QLatin1Char('0'));
}

QList<StockLine> documentLines()
{
    QList<StockLine> lines;
    for (int i = 0; i < Lines; ++i) {
        // Quantities cycle through 1 to 5 at a price of 2.5. For example, i=3 gives quantity 4 and
        // amount 10.
        const Decimal quantity = 1 + i % 5;
        const Decimal price = *Decimal::parse(u"2.5");
        lines.append({StockMove::Purchase, goodsCode(i), QStringLiteral("商品"), Warehouse, quantity, price,
                      quantity * price});
    }
    return lines;
}

LedgerDocument ledgerDocument(const QList<StockLine> &lines)
{
    LedgerDocument doc;
    doc.period = QStringLiteral("202403");
    doc.number = Number;
    doc.date = QDate(2024, 3, 5);
    doc.partner = Provider;
    doc.operatorName = QStringLiteral("张三");
    doc.goodsName = QStringLiteral("商品");
    // The quantities sum to 200 cycles of 15, which is 3000, so the amount comes to 3000 × 2.5 =
    // 7500.
    for (const StockLine &line : lines)
        doc.amount += line.amount;
    // The two tenders, cash and bank card.
    doc.cash = 1000;
    doc.bankCard = 500;
    return doc;
}

// Each goods item gets its stock row in warehouse 01. The depot, the provider and the purchase
// header are written too, so the claim has a row to find.
void fill(QSqlDatabase db)
{
    QList<QVariantList> goods, stock;
    for (int i = 0; i < Lines; ++i) {
        goods.append({goodsCode(i), QStringLiteral("商品%1").arg(i), goodsCode(i), QStringLiteral("0101")});
        stock.append({goodsCode(i), Warehouse, StockQuantity.toString(), StockValue.toString(), QStringLiteral("2")});
    }
    insertRows(db, "Goods", {"FIncode", "FName", "FjName", "FLeiBie"}, goods);
    insertRows(db, "NowDepot", {"Fincode", "DepotNo", "FSL", "FJE", "FDJ"}, stock);
    Sql::exec(db, "insert into DepotMsg(FNo,FName) values(?,'总仓')", {Warehouse});
    Sql::exec(db, "insert into ClientMsg(FNo,FName,JName,dwType) values(?,'供应商','gys','供应商')", {Provider});
    Sql::exec(db, "insert into CG_GoDepot_M(DH,FDepot,FProvider) values(?,?,?)", {Number, Warehouse, Provider});
}

double secondsOf(const std::function<void()> &work)
{
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Works in the order claim, stock posting, ledger, in-use marks, all in one transaction. The claim
// throws when the document was already claimed.
void audit(QSqlDatabase db, const QList<StockLine> &lines, const LedgerDocument &ledger)
{
    TransactionGuard tx(db);
    if (!claimDocument(db, "CG_GoDepot_M", Number))
        throw std::runtime_error("the document was claimed already");
    StockPostingOptions options;
    options.operatorName = ledger.operatorName;
    StockPosting posting(db, options);
    posting.postAll(lines);
    postLedger(db, LedgerKind::PurchaseReceipt, ledger);
    markInUse(db, "DepotMsg", "FNo", Warehouse);
    markInUse(db, "ClientMsg", "FNo", Provider);
    // The rollback undoes the claim as well, so the next iteration can claim the same document
    // into the same stock.
    tx.rollback();
}

// One prepared statement of the replay, run with values bound in order.
class Raw
{
public:
    // The statement is prepared once and then run many times. It is forward-only, and a failed
    // prepare throws DbError.
    Raw(QSqlDatabase db, const QString &sql)
        : m_query(db)
    {
        m_query.setForwardOnly(true);
        if (!m_query.prepare(sql))
            throw DbError(sql, m_query.lastError());
    }
    // Binds by position, so values must come in the order of the placeholders. A failed exec
    // throws DbError.
    void run(const QVariantList &values)
    {
        for (int i = 0; i < values.size(); ++i)
            m_query.bindValue(i, values[i]);
        if (!m_query.exec())
            throw DbError(m_query.lastQuery(), m_query.lastError());
    }

private:
    QSqlQuery m_query;
};

// The values the audit writes, worked out before the clock starts.
struct Replay
{
    struct Line
    {
        // The stock row's id, read ahead of time, so the replay updates each row by its key.
        QVariant stockId;
        QString goods, quantity, amount, unitCost;
    };
    QList<Line> lines;
    QList<LedgerRow> ledgerRows;
    QString time;
};

Replay replayOf(QSqlDatabase db, const QList<StockLine> &lines, const LedgerDocument &ledger)
{
    Replay replay;
    // Reads each goods item's stock row id in the warehouse. A code with no row gets an invalid
    // QVariant from idOf.value.
    QSqlQuery ids = Sql::exec(db, "select Fincode, id from NowDepot where DepotNo=?", {Warehouse});
    QHash<QString, QVariant> idOf;
    while (ids.next())
        idOf.insert(ids.value(0).toString(), ids.value(1));
    for (const StockLine &line : lines) {
        const Decimal unitCost = (StockValue + line.amount) / (StockQuantity + line.quantity);
        replay.lines.append({idOf.value(line.goodsCode), line.goodsCode, line.quantity.toString(),
                             line.amount.toString(), unitCost.toString()});
    }
    // The ledger rows and the server's time are taken here, before any clock runs.
    replay.ledgerRows = ledgerRows(LedgerKind::PurchaseReceipt, ledger);
    replay.time = SqlDates::dateTimeText(serverNow(db));
    return replay;
}

void replay(QSqlDatabase db, const Replay &r, const LedgerDocument &ledger)
{
    TransactionGuard tx(db);
    // The replay prepares its statements inside the timed call and runs three of them per line,
    // 3000 in all, plus one per ledger row.
    Raw(db, "update CG_GoDepot_M set isFlag=1 where DH=? and isFlag=0").run({Number});
    Raw stock(db, "update NowDepot set FSL=round(coalesce(FSL,0)+?,4), FJE=round(coalesce(FJE,0)+?,4), FDJ=? where id=?");
    Raw goods(db, "update Goods set isFlag=1, FJQJ=? where FIncode=?");
    Raw journal(db, "insert into JXCMX(FDate,Fincode,FSL,FJE,FLB,FDepotNo,UserName) values(?,?,?,?,?,?,?)");
    const QString kind = journalKind(StockMove::Purchase);
    for (const Replay::Line &line : r.lines) {
        stock.run({line.quantity, line.amount, line.unitCost, line.stockId});
        goods.run({line.unitCost, line.goods});
        journal.run({r.time, line.goods, line.quantity, line.amount, kind, Warehouse, ledger.operatorName});
    }
    Raw payables(db, "insert into FuKuan(QiJian,FDate,FGroup,FDanZi,FDH,FProviderNO,FJE,FCZY,FMemo,isFlag) "
                     "values(?,?,?,?,?,?,?,?,?,1)");
    for (const LedgerRow &row : r.ledgerRows)
        payables.run({ledger.period, QStringLiteral("2024-03-05"), row.group, row.source, Number, Provider,
                      row.amount.toString(), ledger.operatorName, row.memo});
    Raw(db, "update DepotMsg set isFlag=1 where FNo=? and isFlag<>1").run({Warehouse});
    Raw(db, "update ClientMsg set isFlag=1 where FNo=? and isFlag<>1").run({Provider});
    // Rolls back like the audit, so the stock rows keep the values replayOf computed from.
    tx.rollback();
}

void auditDocument(benchmark::State &state, BenchEngine engine)
{
    BenchDatabase *database = BenchDatabases::get(state, engine, "posting", fill);
    if (!database)
        return;
    QSqlDatabase db = database->db();
    const QList<StockLine> lines = documentLines();
    const LedgerDocument ledger = ledgerDocument(lines);
    // Every audit and replay is rolled back, so the replay values worked out once stay valid for
    // every iteration.
    const Replay raw = replayOf(db, lines, ledger);
    double auditSeconds = 0;
    double rawSeconds = 0;
    // The count starts paused and runs only around the audit, so the round trips it reports are
    // the audit's alone.
    RoundTripCount trips(state, engine, RoundTripCount::Paused);
    for (auto _ : state) {
        trips.resume();
        const double a = secondsOf([&] { audit(db, lines, ledger); });
        trips.pause();
        // The replay is timed on its own clock and is not reported as the iteration's time.
        // UseManualTime makes SetIterationTime(a) the only time shown.
        rawSeconds += secondsOf([&] { replay(db, raw, ledger); });
        auditSeconds += a;
        state.SetIterationTime(a);
    }
    // raw_ms is the replay's mean time per iteration, and ratio_to_raw is the total audit time
    // over the total replay time.
    state.counters["raw_ms"] = benchmark::Counter(rawSeconds * 1000 / double(state.iterations()));
    state.counters["ratio_to_raw"] = benchmark::Counter(auditSeconds / rawSeconds);
}

// Registers one benchmark per engine, each using manual time and reporting in milliseconds.
const bool registered = [] {
    for (BenchEngine engine : {BenchEngine::Sqlite, BenchEngine::Postgres})
        benchmark::RegisterBenchmark((std::string("BM_AuditDocument/") + engineName(engine)).c_str(),
                                     [engine](benchmark::State &state) { auditDocument(state, engine); })
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond);
    return true;
}();

} // namespace

int main(int argc, char **argv)
{
    return runDatabaseBenchmarks(argc, argv);
}
