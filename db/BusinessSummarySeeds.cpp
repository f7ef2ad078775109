#include "BusinessSummarySeeds.h"

#include "common/db/Sql.h"
#include "common/db/SqlDialect.h"

namespace BusinessSummarySeeds {

namespace {

const QString SummaryName = QStringLiteral("经营状况表");

// SQLite keeps amounts with decimals as binary fractions, which sum inexactly: there every row is
// summed as whole units of the columns' scale (four decimals) and each figure divided once at the
// end. PostgreSQL's numeric sums are exact as they are.
struct Money
{
    bool sqlite;
    QString sum(const QString &expression) const
    {
        return sqlite ? QStringLiteral("sum(cast(round((%1)*10000) as integer))").arg(expression)
                      : QStringLiteral("sum(%1)").arg(expression);
    }
    // A summed quantity in those units times a unit cost: the cost amount, rounded to the scale.
    QString cost(const QString &quantity, const QString &unitCost) const
    {
        return sqlite ? QStringLiteral("cast(round(%1*%2) as integer)").arg(quantity, unitCost)
                      : QStringLiteral("round(%1*%2,4)").arg(quantity, unitCost);
    }
    QString figure(const QString &expression) const
    {
        return sqlite ? QStringLiteral("coalesce(%1,0)/10000.0").arg(expression) : QStringLiteral("coalesce(%1,0)").arg(expression);
    }
};

void createIndexes(QSqlDatabase db)
{
    if (SqlDialect::of(db).isSqlite()) {
        // Covering indexes, so neither statement touches the tables. The summary sums the journal
        // per kind and goods: in that order it needs no sorting of the period's rows, which on a
        // year of a shop's journal cost seconds; the day's test is made on the index entries. The
        // ledgers are read by a range of days; the statement reads every unit's rows in unit
        // order. The balance indexes begin with the partner indexes they replace.
        Sql::run(db, QStringLiteral("create index if not exists JXCMX_Kinds on JXCMX(FLB, Fincode, FDate, FSL, FJE)"));
        Sql::run(db, QStringLiteral("create index if not exists ShouKuan_Period on ShouKuan(FDate, isFlag, FDanZi, FGroup, FJE, FDH)"));
        Sql::run(db, QStringLiteral("create index if not exists FuKuan_Period on FuKuan(FDate, isFlag, FDanZi, FGroup, FJE)"));
        Sql::run(db, QStringLiteral("create index if not exists ShouKuan_Balance on ShouKuan(FClientNO, FJE)"));
        Sql::run(db, QStringLiteral("create index if not exists FuKuan_Balance on FuKuan(FProviderNO, FJE)"));
        Sql::run(db, QStringLiteral("drop index if exists ShouKuan_FClientNO"));
        Sql::run(db, QStringLiteral("drop index if exists FuKuan_FProviderNO"));
        return;
    }
    // PostgreSQL sums a whole ledger fastest by reading the table; a period of days by its index.
    for (const char *table : {"JXCMX", "ShouKuan", "FuKuan"})
        Sql::run(db, QStringLiteral("create index if not exists %1_FDate on %1(FDate)").arg(QLatin1String(table)));
}

} // namespace

QStringList statementLines(const QString &engine)
{
    const Money m{engine == QLatin1String("sqlite")};
    const QString ledgerRange = QStringLiteral("where FDate>=:sDate and FDate<:eDate and isFlag=1 and coalesce(FDanZi,'')<>'初'");
    QStringList lines{
        QStringLiteral("with jm as ("),
        QStringLiteral("select FLB, Fincode, %1 as sl, %2 as je from JXCMX").arg(m.sum(QStringLiteral("FSL")), m.sum(QStringLiteral("FJE"))),
        QStringLiteral("where FDate>=:sDate and FDate<:eDate and FLB in ('采购','销售','盘盈','盘亏','其它入库','其它出库')"),
        QStringLiteral("group by FLB, Fincode"),
        QStringLiteral("), jg as ("),
        QStringLiteral("select jm.FLB as FLB, jm.sl as sl, jm.je as je, %1 as cost")
            .arg(m.cost(QStringLiteral("jm.sl"), QStringLiteral("coalesce(g.FJQJ,0)"))),
        QStringLiteral("from jm left join Goods g on g.FIncode=jm.Fincode"),
        QStringLiteral("), sk as ("),
        QStringLiteral("select %1 as ys,").arg(m.sum(QStringLiteral("case when FGroup in ('应收','应退') then FJE else 0 end"))),
        QStringLiteral("%1 as sk,").arg(m.sum(QStringLiteral("case when FGroup in ('应收','应退') then 0 else -FJE end"))),
        QStringLiteral("%1 as sr")
            .arg(m.sum(QStringLiteral("case when FGroup='应收' and FDanZi='收' "
                                      "and exists (select 1 from QTShouRu q where q.DH=ShouKuan.FDH) then FJE else 0 end"))),
        QStringLiteral("from ShouKuan ") + ledgerRange,
        QStringLiteral("), fk as ("),
        QStringLiteral("select %1 as yf,").arg(m.sum(QStringLiteral("case when FGroup in ('应付','应退') then FJE else 0 end"))),
        QStringLiteral("%1 as fk,").arg(m.sum(QStringLiteral("case when FGroup in ('应付','应退') then 0 else -FJE end"))),
        QStringLiteral("%1 as zc").arg(m.sum(QStringLiteral("case when FGroup='应付' and FDanZi='支' then FJE else 0 end"))),
        QStringLiteral("from FuKuan ") + ledgerRange,
        QStringLiteral(")"),
        QStringLiteral("select 项目, 数量, 金额 from ("),
    };
    struct Figure
    {
        const char *item;
        const char *quantity; // empty: no quantity
        const char *amount;
        const char *from;
    };
    const Figure figures[] = {
        {"采购入库", "sum(sl)", "sum(je)", "jg where FLB='采购'"},
        {"销售出库", "-sum(sl)", "-sum(je)", "jg where FLB='销售'"},
        {"销售成本", "-sum(sl)", "-sum(cost)", "jg where FLB='销售'"},
        {"销售毛利", "", "sum(cost)-sum(je)", "jg where FLB='销售'"},
        {"盘盈", "sum(sl)", "sum(cost)", "jg where FLB='盘盈'"},
        {"盘亏", "-sum(sl)", "-sum(cost)", "jg where FLB='盘亏'"},
        {"其它入库", "sum(sl)", "sum(cost)", "jg where FLB='其它入库'"},
        {"其它出库", "-sum(sl)", "-sum(cost)", "jg where FLB='其它出库'"},
        {"新增应收", "", "sum(ys)", "sk"},
        {"收款", "", "sum(sk)", "sk"},
        {"新增应付", "", "sum(yf)", "fk"},
        {"付款", "", "sum(fk)", "fk"},
        {"其它收入", "", "sum(sr)", "sk"},
        {"费用支出", "", "sum(zc)", "fk"},
    };
    int order = 0;
    for (const Figure &f : figures) {
        const QString joint = order++ ? QStringLiteral("union all ") : QString();
        const QString quantity = *f.quantity ? m.figure(QString::fromUtf8(f.quantity)) : QStringLiteral("null");
        lines << QStringLiteral("%1select %2 as 序号, '%3' as 项目, %4 as 数量, %5 as 金额 from %6")
                     .arg(joint)
                     .arg(order)
                     .arg(QString::fromUtf8(f.item), quantity, m.figure(QString::fromUtf8(f.amount)), QString::fromUtf8(f.from));
    }
    lines << QStringLiteral(") t order by 序号");
    return lines;
}

void apply(QSqlDatabase db)
{
    Sql::exec(db, QStringLiteral("delete from R_SQL where RName=? and isOwn=1"), {SummaryName});
    for (const QString &engine : {QStringLiteral("sqlite"), QStringLiteral("postgres")})
        for (const QString &line : statementLines(engine))
            Sql::exec(db, QStringLiteral("insert into R_SQL(RName,SQLText,isOwn,FEngine) values(?,?,1,?)"), {SummaryName, line, engine});
    createIndexes(db);
}

} // namespace BusinessSummarySeeds
