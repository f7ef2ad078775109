// Auditing a price adjustment of 200 lines (200 goods, each stocked in two warehouses) through the
// document window's audit: the claim, the marks, every warehouse's stock rows of the goods locked,
// each line's stock and old cost read, its stock rows and the goods revalued at the new cost. Each
// run happens inside an outer transaction that is rolled back, so every run audits the same
// document against the same stock.
//
// Beside it, in the same iterations, the raw replay: the reads and writes that audit makes as
// plain prepared statements in one transaction. The time shown is the audit's alone; raw_ms is
// the replay's, ratio_to_raw audit / raw, ms_per_line the audit's time a line.

#include "BenchDatabase.h"
#include "WidgetBenchMain.h"
#include "backoffice/documents/DocumentAudit.h"
#include "backoffice/documents/DocumentEntry.h"
#include "common/db/PreparedStatement.h"
#include "common/db/SqlDialect.h"
#include "tests/support/RecordingPrompt.h"

#include <benchmark/benchmark.h>
#include <chrono>

namespace {

constexpr int Lines = 200;
const QString Number = QStringLiteral("TJ-101-20100800001");
const QStringList Warehouses = {QStringLiteral("01"), QStringLiteral("02")};
const QString Manager = QStringLiteral("01");
const Decimal StockQuantity = 100;
const Decimal OldCost = 2;
const Decimal NewCost = *Decimal::parse(u"2.5");

DocumentContext context()
{
    return {QStringLiteral("201008"), QStringLiteral("张三"), QStringLiteral("101")};
}

QString goodsCode(int i)
{
    return QStringLiteral("G%1").arg(i, 5, 10, QLatin1Char('0'));
}

void fill(QSqlDatabase db)
{
    QList<QVariantList> goods, stock, lines;
    const Decimal held = StockQuantity * Decimal(int(Warehouses.size()));
    for (int i = 0; i < Lines; ++i) {
        goods.append({goodsCode(i), QStringLiteral("商品%1").arg(i), goodsCode(i), QStringLiteral("0101"), OldCost.toString()});
        for (const QString &warehouse : Warehouses)
            stock.append({goodsCode(i), warehouse, StockQuantity.toString(), (StockQuantity * OldCost).toString(),
                          OldCost.toString()});
        lines.append({Number, goodsCode(i), held.toString(), OldCost.toString(), NewCost.toString(),
                      Decimal::amountOf(held, NewCost - OldCost).toString()});
    }
    insertRows(db, "Goods", {"FIncode", "FName", "FjName", "FLeiBie", "FJQJ"}, goods);
    insertRows(db, "NowDepot", {"Fincode", "DepotNo", "FSL", "FJE", "FDJ"}, stock);
    insertRows(db, "TiaoJia_D", {"DH", "Fincode", "FSL", "FYDJ", "FXDJ", "FJE"}, lines);
    for (const QString &warehouse : Warehouses)
        Sql::exec(db, "insert into DepotMsg(FNo,FName) values(?,?)", {warehouse, QStringLiteral("仓库") + warehouse});
    Sql::exec(db, "insert into PerMsg(FNo,FName,JName) values(?,?,'LS')", {Manager, QStringLiteral("李四")});
    Sql::exec(db, "insert into TiaoJia_M(DH,FDate,QiJian,FCZY,FFZR,FDepotNo,isFlag) values(?,'2010-08-02','201008',?,?,?,0)",
              {Number, context().operatorName, Manager, Warehouses.first()});
}

double secondsOf(const std::function<void()> &work)
{
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Claim, marks, every stock row of the goods locked, each line's stock and cost read and its rows
// and goods revalued; rolled back.
void replay(QSqlDatabase db)
{
    const QString lock = SqlDialect::of(db).rowLockSuffix();
    TransactionGuard tx(db);
    PreparedStatement(db, "update TiaoJia_M set isFlag=1 where DH=? and isFlag=0").run({Number});
    PreparedStatement(db, "update DepotMsg set isFlag=1 where FNo=? and isFlag<>1").run({Warehouses.first()});
    PreparedStatement(db, "update PerMsg set isFlag=1 where FNo=? and isFlag<>1").run({Manager});
    PreparedStatement locked(db, "select id from NowDepot where Fincode=? order by DepotNo" + lock);
    PreparedStatement stockOf(db, "select sum(FSL) from NowDepot where Fincode=?");
    PreparedStatement costOf(db, "select FJQJ from Goods where FIncode=?");
    PreparedStatement rowsOf(db, "select id, FSL from NowDepot where Fincode=?");
    PreparedStatement revalue(db, "update NowDepot set FDJ=?, FJE=? where id=?");
    PreparedStatement recost(db, "update Goods set isFlag=1, FJQJ=? where FIncode=?");
    for (int i = 0; i < Lines; ++i) {
        const QString code = goodsCode(i);
        for (QSqlQuery &q = locked.run({code}); q.next();) {
        }
        locked.release();
        for (PreparedStatement *read : {&stockOf, &costOf}) {
            read->run({code}).next();
            read->release();
        }
        QList<std::pair<QVariant, Decimal>> rows;
        for (QSqlQuery &q = rowsOf.run({code}); q.next();)
            rows.append({q.value(0), Decimal::fromVariant(q.value(1))});
        rowsOf.release();
        for (const auto &[id, quantity] : rows)
            revalue.run({NewCost.toString(), Decimal::amountOf(quantity, NewCost).toString(), id});
        recost.run({NewCost.toString(), code});
    }
    PreparedStatement(db, "update TiaoJia_M set isFlag=1 where DH=?").run({Number});
    tx.rollback();
}

void auditPriceAdjustment(benchmark::State &state, BenchEngine engine)
{
    BenchDatabase *database = BenchDatabases::get(state, engine, "price_adjustment", fill);
    if (!database)
        return;
    QSqlDatabase db = database->db();
    RecordingPrompt prompt;
    DocumentEntry entry(db, documentKind(DocPage::PriceAdjustment), &context);
    if (!entry.load(Number)) {
        state.SkipWithError("the price adjustment is missing");
        return;
    }
    double auditSeconds = 0;
    double rawSeconds = 0;
    RoundTripCount trips(state, engine);
    for (auto _ : state) {
        state.PauseTiming();
        trips.pause();
        prompt.messages.clear();
        DocumentAudit::Result result = DocumentAudit::Result::Failed;
        Decimal cost;
        {
            TransactionGuard outer(db);
            trips.resume();
            state.ResumeTiming();
            auditSeconds += secondsOf([&] { result = DocumentAudit(entry, context(), {true, {}}).run(); });
            state.PauseTiming();
            trips.pause();
            cost = Decimal::fromVariant(Sql::scalar(db, "select FDJ from NowDepot where Fincode=? and DepotNo=?",
                                                    {goodsCode(Lines - 1), Warehouses.last()}));
            outer.rollback();
        }
        if (result != DocumentAudit::Result::Audited || cost != NewCost) {
            const std::string said = ("the audit did not pass: " + prompt.texts().join(u' ')).toStdString();
            state.SkipWithError(said.c_str());
            break;
        }
        entry.load(Number); // unaudited again
        rawSeconds += secondsOf([&] { replay(db); });
        trips.resume();
        state.ResumeTiming();
    }
    trips.pause();
    if (rawSeconds > 0 && state.iterations() > 0) {
        state.counters["raw_ms"] = benchmark::Counter(rawSeconds * 1000 / double(state.iterations()));
        state.counters["ratio_to_raw"] = benchmark::Counter(auditSeconds / rawSeconds);
        state.counters["ms_per_line"] = benchmark::Counter(auditSeconds * 1000 / double(state.iterations()) / Lines);
    }
}

const bool registered = [] {
    onBothEngines("BM_AuditPriceAdjustment", auditPriceAdjustment);
    return true;
}();

} // namespace

int main(int argc, char **argv)
{
    return runWidgetBenchmarks(argc, argv);
}
