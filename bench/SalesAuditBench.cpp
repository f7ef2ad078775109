// Auditing a sales issue of 200 lines (200 stock goods from one warehouse, each with stock
// enough, a client who may buy on account) through the document window's audit: the checks, the
// claim, the in-use marks, the stock and journal of every line, the header, the receivables, and
// the document read again. Each run happens inside an outer transaction that is rolled back (the
// audit's own transaction nests in it as a savepoint), so every run audits the same document
// against the same stock.
//
// Beside it, in the same iterations, the raw replay: the writes that audit makes as plain
// prepared statements in one transaction. The time shown is the audit's alone; raw_ms is the
// replay's, ratio_to_raw audit / raw.

#include "BenchDatabase.h"
#include "WidgetBenchMain.h"
#include "backoffice/documents/DocumentAudit.h"
#include "backoffice/documents/DocumentEntry.h"
#include "common/db/DataSet.h"
#include "common/db/ServerClock.h"
#include "common/db/SqlDialect.h"
#include "common/db/PreparedStatement.h"
#include "tests/support/RecordingPrompt.h"

#include <benchmark/benchmark.h>
#include <chrono>

namespace {

constexpr int Lines = 200;
const QString Number = QStringLiteral("XS-101-20100800001");
const QString Warehouse = QStringLiteral("01");
const QString Client = QStringLiteral("C1");
const QString Manager = QStringLiteral("01");
const Decimal StockQuantity = 1000;
const Decimal StockUnitCost = 2;
const Decimal Price = *Decimal::parse(u"3.5");
const Decimal OnAccount = 100;

DocumentContext context()
{
    return {QStringLiteral("201008"), QStringLiteral("张三"), QStringLiteral("101")};
}

QString goodsCode(int i)
{
    return QStringLiteral("G%1").arg(i, 5, 10, QLatin1Char('0'));
}

Decimal quantityOf(int line)
{
    return 1 + line % 5;
}

void fill(QSqlDatabase db)
{
    QList<QVariantList> goods, stock, lines;
    Decimal total;
    for (int i = 0; i < Lines; ++i) {
        const Decimal amount = quantityOf(i) * Price;
        total += amount;
        goods.append({goodsCode(i), QStringLiteral("商品%1").arg(i), goodsCode(i), QStringLiteral("0101"),
                      StockUnitCost.toString(), Price.toString()});
        stock.append({goodsCode(i), Warehouse, StockQuantity.toString(), (StockQuantity * StockUnitCost).toString(),
                      StockUnitCost.toString()});
        lines.append({Number, goodsCode(i), quantityOf(i).toString(), Price.toString(), amount.toString(),
                      Price.toString(), 100});
    }
    insertRows(db, "Goods", {"FIncode", "FName", "FjName", "FLeiBie", "FJQJ", "FLSJ"}, goods);
    insertRows(db, "NowDepot", {"Fincode", "DepotNo", "FSL", "FJE", "FDJ"}, stock);
    insertRows(db, "XS_OutDepot_D", {"DH", "Fincode", "FSL", "FDJ", "FJE", "FYSDJ", "FZK"}, lines);
    Sql::exec(db, "insert into DepotMsg(FNo,FName) values(?,?)", {Warehouse, QStringLiteral("总仓")});
    Sql::exec(db, "insert into ClientMsg(FNo,FName,JName,dwType,yxGuaZhang) values(?,?,'KH',?,?)",
              {Client, QStringLiteral("客户乙"), QStringLiteral("客户"), QStringLiteral("启用")});
    Sql::exec(db, "insert into PerMsg(FNo,FName,JName) values(?,?,'LS')", {Manager, QStringLiteral("李四")});
    // Paid in cash but for a part on the client's account, as the sales page totals it.
    Sql::exec(db, "insert into XS_OutDepot_M(DH,FDate,QiJian,FCZY,FFZR,FDepotNO,FClientNO,FType,isFlag,"
                  "YS_JE,FZK,YH_JE,FJE,XJ_JE,GZ_JE,XY_JE,PJ_JE,QT_JE) values(?,'2010-08-02','201008',?,?,?,?,?,0,?,100,0,?,?,?,0,0,0)",
              {Number, context().operatorName, Manager, Warehouse, Client, QStringLiteral("销售出库"), total.toString(),
               total.toString(), (total - OnAccount).toString(), OnAccount.toString()});
}

double secondsOf(const std::function<void()> &work)
{
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The values the audit writes that do not depend on the stock, worked out before the clock starts.
struct Replay
{
    struct Line
    {
        QString goods;
        Decimal quantity, amount;
    };
    QVariant headerId;
    QList<Line> lines;
    QList<LedgerRow> ledgerRows;
    LedgerDocument ledger;
    QDateTime time;
};

Replay replayOf(QSqlDatabase db)
{
    Replay r;
    r.headerId = Sql::scalar(db, "select id from XS_OutDepot_M where DH=?", {Number});
    Decimal total;
    for (int i = 0; i < Lines; ++i) {
        r.lines.append({goodsCode(i), quantityOf(i), quantityOf(i) * Price});
        total += r.lines.last().amount;
    }
    r.ledger.period = context().period;
    r.ledger.number = Number;
    r.ledger.partner = Client;
    r.ledger.operatorName = context().operatorName;
    r.ledger.goodsName = QStringLiteral("商品%1").arg(Lines - 1);
    r.ledger.date = QDate(2010, 8, 2);
    r.ledger.amount = total;
    r.ledger.cash = total - OnAccount;
    r.ledgerRows = ledgerRows(LedgerKind::SalesIssue, r.ledger);
    r.time = serverNow(db);
    return r;
}

// Claim, marks, each line's stock row read (locked on a server) and written with its journal
// row, the header, the receivables; rolled back.
void replay(QSqlDatabase db, const Replay &r)
{
    TransactionGuard tx(db);
    PreparedStatement(db, "update XS_OutDepot_M set isFlag=1 where DH=? and isFlag=0").run({Number});
    PreparedStatement(db, "update DepotMsg set isFlag=1 where FNo=? and isFlag<>1").run({Warehouse});
    PreparedStatement(db, "update ClientMsg set isFlag=1 where FNo=? and isFlag<>1").run({Client});
    PreparedStatement(db, "update PerMsg set isFlag=1 where FNo=? and isFlag<>1").run({Manager});
    PreparedStatement read(db, "select id, FSL, FDJ from NowDepot where Fincode=? and DepotNo=?" + SqlDialect::of(db).rowLockSuffix());
    PreparedStatement write(db, "update NowDepot set FSL=round(coalesce(FSL,0)+?,4), FJE=? where id=?");
    PreparedStatement journal(db, "insert into JXCMX(FDate,Fincode,FSL,FJE,FLB,FDepotNo,UserName) values(?,?,?,?,?,?,?)");
    const QString kind = journalKind(StockMove::Sale);
    for (const Replay::Line &line : r.lines) {
        QSqlQuery &row = read.run({line.goods, Warehouse});
        if (!row.next())
            throw std::runtime_error("a stock row of the document is missing");
        const QVariant id = row.value(0);
        const Decimal left = Decimal::fromVariant(row.value(1)) - line.quantity;
        const Decimal value = Decimal::amountOf(left, Decimal::fromVariant(row.value(2)));
        write.run({QVariant::fromValue(-line.quantity), QVariant::fromValue(value), id});
        journal.run({r.time, line.goods, QVariant::fromValue(-line.quantity), QVariant::fromValue(-line.amount), kind,
                     Warehouse, r.ledger.operatorName});
    }
    PreparedStatement(db, "update XS_OutDepot_M set isFlag=1 where id=?").run({r.headerId});
    PreparedStatement ledger(db, "insert into ShouKuan(QiJian,FDate,FGroup,FDanZi,FDH,FClientNO,FJE,FCZY,FMemo,isFlag) "
                                 "values(?,?,?,?,?,?,?,?,?,1)");
    for (const LedgerRow &row : r.ledgerRows)
        ledger.run({r.ledger.period, r.ledger.date, row.group, row.source, Number, Client, QVariant::fromValue(row.amount),
                    r.ledger.operatorName, row.memo});
    tx.rollback();
}

void auditSalesDocument(benchmark::State &state, BenchEngine engine)
{
    BenchDatabase *database = BenchDatabases::get(state, engine, "sales_audit", fill);
    if (!database)
        return;
    QSqlDatabase db = database->db();
    RecordingPrompt prompt;
    DocumentEntry entry(db, documentKind(DocPage::Sales), &context);
    if (!entry.load(Number)) {
        state.SkipWithError("the sales document is missing");
        return;
    }
    const Replay raw = replayOf(db);
    double auditSeconds = 0;
    double rawSeconds = 0;
    RoundTripCount trips(state, engine);
    for (auto _ : state) {
        state.PauseTiming();
        trips.pause();
        prompt.messages.clear();
        DocumentAudit::Result result = DocumentAudit::Result::Failed;
        int journalRows = 0;
        {
            TransactionGuard outer(db);
            trips.resume();
            state.ResumeTiming();
            auditSeconds += secondsOf([&] { result = DocumentAudit(entry, context(), {true, {}}).run(); });
            state.PauseTiming();
            trips.pause();
            journalRows = Sql::scalar(db, "select count(*) from JXCMX").toInt();
            outer.rollback();
        }
        if (result != DocumentAudit::Result::Audited || journalRows != Lines) {
            const std::string said = ("the audit did not pass: " + prompt.texts().join(u' ')).toStdString();
            state.SkipWithError(said.c_str());
            break;
        }
        entry.load(Number); // unaudited again
        rawSeconds += secondsOf([&] { replay(db, raw); });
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
    onBothEngines("BM_AuditSalesDocument", auditSalesDocument);
    return true;
}();

} // namespace

int main(int argc, char **argv)
{
    return runWidgetBenchmarks(argc, argv);
}
