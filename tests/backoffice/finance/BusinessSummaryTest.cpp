// The business summary: its date presets, the program's own statement over a hand-made month on
// both engines, and what the runner refuses to run.

#include "backoffice/finance/BusinessSummary.h"
#include "backoffice/finance/SummaryDates.h"
#include "common/db/DataSet.h"
#include "common/db/ListReader.h"
#include "common/db/Sql.h"
#include "common/db/SqlDialect.h"
#include "tests/support/TestDatabase.h"

#include <QDateTime>
#include <QSqlQuery>
#include <gtest/gtest.h>

namespace {

TEST(SummaryPresetTest, EachPresetCoversItsPeriod)
{
    const struct
    {
        SummaryPreset preset;
        QDate today, from, to;
    } cases[] = {
        {SummaryPreset::Today, {2024, 3, 13}, {2024, 3, 13}, {2024, 3, 13}},
        // Weeks run Monday to Sunday: a Sunday belongs to the week that began six days before.
        {SummaryPreset::ThisWeek, {2024, 3, 17}, {2024, 3, 11}, {2024, 3, 17}},
        {SummaryPreset::ThisWeek, {2024, 3, 11}, {2024, 3, 11}, {2024, 3, 17}},
        {SummaryPreset::ThisWeek, {2024, 12, 31}, {2024, 12, 30}, {2025, 1, 5}},
        {SummaryPreset::ThisMonth, {2024, 12, 15}, {2024, 12, 1}, {2024, 12, 31}},
        {SummaryPreset::ThisMonth, {2024, 2, 29}, {2024, 2, 1}, {2024, 2, 29}},
        {SummaryPreset::ThisMonth, {2023, 2, 10}, {2023, 2, 1}, {2023, 2, 28}},
        {SummaryPreset::ThisMonth, {2100, 2, 1}, {2100, 2, 1}, {2100, 2, 28}},
        {SummaryPreset::ThisMonth, {2000, 2, 1}, {2000, 2, 1}, {2000, 2, 29}},
        {SummaryPreset::ThisYear, {2024, 2, 29}, {2024, 1, 1}, {2024, 12, 31}},
        {SummaryPreset::ThisYear, {2023, 12, 31}, {2023, 1, 1}, {2023, 12, 31}},
    };
    for (const auto &c : cases) {
        const auto [from, to] = summaryPresetRange(c.preset, c.today);
        EXPECT_EQ(from, c.from) << c.today.toString(Qt::ISODate).toStdString() << " preset " << int(c.preset);
        EXPECT_EQ(to, c.to) << c.today.toString(Qt::ISODate).toStdString() << " preset " << int(c.preset);
    }
}

// A month of March 2024 with two goods, a client, a provider and vouchers, rows stamped late on
// its last day and rows of the first of April.
class BusinessSummaryTest : public DbTest
{
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        if (IsSkipped())
            return;
        Sql::exec(db(), "insert into Goods(FIncode,FName,FjName,FLeiBie,FJQJ) values('A1','苹果','PG','0101',2.5),"
                        "('B2','香蕉','XJ','0101',0.1)");
        rows = std::make_unique<DataSet>(db());
        rows->setReadOnly(true);
    }
    void TearDown() override
    {
        rows.reset();
        DbTest::TearDown();
    }

    void journal(const QString &time, const QString &code, const QString &kind, const QString &quantity, const QString &amount)
    {
        Sql::exec(db(), "insert into JXCMX(FDate,Fincode,FSL,FJE,FLB,FDepotNo,UserName) values(?,?,?,?,?,'01','张三')",
                  {QDateTime::fromString(time, "yyyy-MM-dd HH:mm:ss"), code, quantity, amount, kind});
    }
    void ledger(const QString &table, const QString &date, const QString &group, const QString &source, const QString &number,
                const QString &amount, int flag = 1)
    {
        const QString partner = table == "ShouKuan" ? "FClientNO" : "FProviderNO";
        Sql::exec(db(),
                  QStringLiteral("insert into %1(QiJian,FDate,FGroup,FDanZi,FDH,%2,FJE,FCZY,isFlag) values('202403',?,?,?,?,'K1',?,'张三',?)")
                      .arg(table, partner),
                  {QDate::fromString(date, Qt::ISODate), group, source, number, amount, flag});
    }

    // 项目 -> "数量|金额" of the last run.
    QMap<QString, QString> figures()
    {
        QMap<QString, QString> result;
        for (int row = 0; row < rows->rowCount(); ++row)
            result.insert(rows->text(row, rows->fieldIndex("项目")),
                          rows->text(row, rows->fieldIndex("数量")) + u'|' + rows->text(row, rows->fieldIndex("金额")));
        return result;
    }

    std::unique_ptr<DataSet> rows;
};

TEST_P(BusinessSummaryTest, TheMonthCountsItsLastDayToTheEndAndNothingOfTheNext)
{
    journal("2024-02-29 23:59:59", "A1", "采购", "100", "250");   // before the month
    journal("2024-03-01 00:00:00", "A1", "采购", "10", "25");
    journal("2024-03-31 23:59:59", "A1", "采购", "-2", "-5");     // a return, late on the last day
    journal("2024-04-01 00:00:00", "A1", "采购", "1000", "2500"); // the next month
    journal("2024-03-15 10:00:00", "A1", "销售", "-4", "-16");    // sold at 4.00, costs 2.50
    journal("2024-03-31 22:30:00", "B2", "销售", "-3", "-0.9");   // costs 0.10
    journal("2024-04-01 00:00:01", "B2", "销售", "-50", "-25");
    journal("2024-03-10 09:00:00", "A1", "盘盈", "1", "2.5");
    journal("2024-03-11 09:00:00", "B2", "盘亏", "-7", "-0.7");
    journal("2024-03-12 09:00:00", "A1", "其它入库", "2", "5");
    journal("2024-03-13 09:00:00", "A1", "其它出库", "-1", "2.5");
    journal("2024-03-14 09:00:00", "A1", "调出", "-1", "-2.5"); // transfers are no figure of the summary
    // B2 bought at a tenth, 1,000 times: the sums stay exact.
    for (int i = 0; i < 1000; ++i)
        journal("2024-03-20 12:00:00", "B2", "采购", "1", "0.1");

    ledger("ShouKuan", "2024-03-05", "应收", "销", "XS1", "100");
    ledger("ShouKuan", "2024-03-05", "现金", "销", "XS1", "-60");
    ledger("ShouKuan", "2024-03-31", "应退", "销", "XS2", "-10.05");
    ledger("ShouKuan", "2024-03-31", "现金", "销", "XS2", "10.05");
    ledger("ShouKuan", "2024-04-01", "应收", "销", "XS3", "999");
    ledger("ShouKuan", "2024-03-02", "应收", "初", "YS1", "500");          // an opening balance
    ledger("ShouKuan", "2024-03-03", "应收", "", "YS2", "77", 0);          // a voucher not audited
    ledger("ShouKuan", "2024-03-20", "应收", "收", "QS-1", "30");           // other income
    ledger("ShouKuan", "2024-03-20", "现金", "收", "QS-1", "-30");
    ledger("ShouKuan", "2024-03-21", "应收", "收", "CZ-1", "200");          // a card recharge
    Sql::exec(db(), "insert into QTShouRu(DH,FDate,QiJian,FJE,XJ_JE,isFlag) values('QS-1','2024-03-20','202403',30,30,1)");
    ledger("FuKuan", "2024-03-01", "应付", "进", "CG1", "25");
    ledger("FuKuan", "2024-03-01", "现金", "进", "CG1", "-20");
    ledger("FuKuan", "2024-03-31", "应付", "支", "QZ-1", "12.34");          // an expense
    ledger("FuKuan", "2024-03-31", "现金", "支", "QZ-1", "-12.34");
    ledger("FuKuan", "2024-04-01", "应付", "进", "CG2", "1");

    ASSERT_EQ(BusinessSummary::run(*rows, {2024, 3, 1}, {2024, 3, 31}), BusinessSummary::Outcome::Listed);
    EXPECT_EQ(rows->fieldNames(), (QStringList{"项目", "数量", "金额"}));
    const QMap<QString, QString> expected = {
        {"采购入库", "1008|120"},         // 10 - 2 + 1000 bought; 25 - 5 + 100
        {"销售出库", "7|16.9"},
        {"销售成本", "7|10.3"},           // 4 x 2.5 + 3 x 0.1
        {"销售毛利", "|6.6"},
        {"盘盈", "1|2.5"},
        {"盘亏", "7|0.7"},
        {"其它入库", "2|5"},
        {"其它出库", "1|2.5"},
        {"新增应收", "|319.95"},          // 100 - 10.05 + 30 + 200
        {"收款", "|79.95"},               // 60 - 10.05 + 30
        {"新增应付", "|37.34"},
        {"付款", "|32.34"},
        {"其它收入", "|30"},
        {"费用支出", "|12.34"},
    };
    EXPECT_EQ(figures(), expected);
    // In the statement's order.
    EXPECT_EQ(rows->text(0, 0), "采购入库");
    EXPECT_EQ(rows->text(13, 0), "费用支出");

    // One day alone: the last day of the month, to its last second.
    ASSERT_EQ(BusinessSummary::run(*rows, {2024, 3, 31}, {2024, 3, 31}), BusinessSummary::Outcome::Listed);
    EXPECT_EQ(figures().value("采购入库"), "-2|-5");
    EXPECT_EQ(figures().value("销售出库"), "3|0.9");
    EXPECT_EQ(figures().value("新增应收"), "|-10.05");
    // An empty period has every figure, at 0.
    ASSERT_EQ(BusinessSummary::run(*rows, {2023, 1, 1}, {2023, 1, 31}), BusinessSummary::Outcome::Listed);
    EXPECT_EQ(figures().value("采购入库"), "0|0");
    EXPECT_EQ(figures().value("付款"), "|0");
}

TEST_P(BusinessSummaryTest, OnlyTheProgramsOwnRowsForTheEngineAreRun)
{
    const QString engine = SqlDialect::of(db()).name();
    const QString other = engine == "sqlite" ? "postgres" : "sqlite";
    const int own = Sql::scalar(db(), "select count(*) from R_SQL where RName='经营状况表' and isOwn=1 and FEngine=?", {engine}).toInt();
    EXPECT_GT(own, 5);
    EXPECT_EQ(BusinessSummary::ownLines(db()).size(), own);

    // A row somebody added, not marked as ours, joins nothing: the statement runs as it was.
    Sql::exec(db(), "insert into R_SQL(RName,SQLText) values('经营状况表','union all select 0, ''外来'', 0, 0')");
    ASSERT_EQ(BusinessSummary::run(*rows, {2024, 3, 1}, {2024, 3, 31}), BusinessSummary::Outcome::Listed);
    EXPECT_EQ(rows->rowCount(), 14);

    // Without our rows nothing runs, not even a row that would.
    Sql::exec(db(), "delete from R_SQL where isOwn=1 and FEngine=?", {engine});
    Sql::exec(db(), "insert into R_SQL(RName,SQLText,isOwn,FEngine) values('经营状况表','select 1 as 项目',1,?)", {other});
    Sql::exec(db(), "insert into R_SQL(RName,SQLText) values('经营状况表','select 1 as 项目')");
    EXPECT_TRUE(BusinessSummary::ownLines(db()).isEmpty());
    EXPECT_EQ(BusinessSummary::run(*rows, {2024, 3, 1}, {2024, 3, 31}), BusinessSummary::Outcome::NoStatement);
    EXPECT_FALSE(rows->isOpen());

    // A row of ours for both engines (no engine named) runs on either.
    Sql::exec(db(), "insert into R_SQL(RName,SQLText,isOwn) values('经营状况表','select ''合计'' as 项目, 5 as 金额',1)");
    ASSERT_EQ(BusinessSummary::run(*rows, {2024, 3, 1}, {2024, 3, 31}), BusinessSummary::Outcome::Listed);
    EXPECT_EQ(rows->fieldNames(), (QStringList{"项目", "金额"}));
}

TEST_P(BusinessSummaryTest, AStatementThatWritesIsRefusedAndWritesNothing)
{
    const bool sqlite = SqlDialect::of(db()).isSqlite();
    Sql::exec(db(), "delete from R_SQL where RName='经营状况表'");
    const QStringList writers = {
        "delete from Goods",
        "insert into Goods(FIncode,FName,FjName) values('Z9','x','x')",
        "update Goods set FJQJ=0 where FIncode>=:sDate or FIncode<:eDate",
        sqlite ? "delete from Goods returning FIncode" : "with gone as (delete from Goods returning FIncode) select * from gone",
    };
    for (const QString &writer : writers) {
        Sql::exec(db(), "delete from R_SQL");
        Sql::exec(db(), "insert into R_SQL(RName,SQLText,isOwn) values('经营状况表',?,1)", {writer});
        EXPECT_EQ(BusinessSummary::run(*rows, {2024, 3, 1}, {2024, 3, 31}), BusinessSummary::Outcome::WriteRefused)
            << writer.toStdString();
        EXPECT_EQ(Sql::scalar(db(), "select count(*) from Goods").toInt(), 2) << writer.toStdString();
        EXPECT_NEAR(Sql::scalar(db(), "select sum(FJQJ) from Goods").toString().toDouble(), 2.6, 1e-9) << writer.toStdString();
    }
    // PostgreSQL cannot even prepare a definition; either way nothing is made.
    Sql::exec(db(), "delete from R_SQL");
    Sql::exec(db(), "insert into R_SQL(RName,SQLText,isOwn) values('经营状况表','create table Stolen(x integer)',1)");
    if (sqlite)
        EXPECT_EQ(BusinessSummary::run(*rows, {2024, 3, 1}, {2024, 3, 31}), BusinessSummary::Outcome::WriteRefused);
    else
        EXPECT_THROW(BusinessSummary::run(*rows, {2024, 3, 1}, {2024, 3, 31}), std::exception);
    EXPECT_FALSE(SqlDialect::of(db()).tableExists(db(), "Stolen"));

    // The connection writes again afterwards.
    Sql::exec(db(), "update Goods set FName='青苹果' where FIncode='A1'");
    EXPECT_EQ(Sql::scalar(db(), "select FName from Goods where FIncode='A1'").toString(), "青苹果");

    // A statement that fails otherwise is the caller's failure, the connection left as it was.
    Sql::exec(db(), "delete from R_SQL");
    Sql::exec(db(), "insert into R_SQL(RName,SQLText,isOwn) values('经营状况表','select * from NoSuchTable',1)");
    EXPECT_THROW(BusinessSummary::run(*rows, {2024, 3, 1}, {2024, 3, 31}), std::exception);
    Sql::exec(db(), "update Goods set FName='苹果' where FIncode='A1'");
    EXPECT_EQ(Sql::scalar(db(), "select FName from Goods where FIncode='A1'").toString(), "苹果");
}

// The embedded database sums the journal by kind and goods straight from one index, without
// sorting the period's rows (seconds on a year of a shop's journal), and reads the ledgers from
// their period indexes alone.
TEST_P(BusinessSummaryTest, TheEmbeddedDatabaseReadsTheSummaryFromItsIndexes)
{
    if (!SqlDialect::of(db()).isSqlite())
        GTEST_SKIP() << "the plan of the embedded database";
    QSqlQuery plan = ListReader::statement(db(), "explain query plan " + BusinessSummary::ownLines(db()).join(u'\n'),
                                           {{"sdate", "2024-03-01"}, {"edate", "2024-04-01"}});
    ASSERT_TRUE(plan.exec());
    QStringList steps;
    while (plan.next())
        steps << plan.value(3).toString();
    const QString all = steps.join(u'|');
    EXPECT_TRUE(all.contains("SEARCH JXCMX USING COVERING INDEX JXCMX_Kinds")) << all.toStdString();
    EXPECT_TRUE(all.contains("SEARCH ShouKuan USING COVERING INDEX ShouKuan_Period")) << all.toStdString();
    EXPECT_TRUE(all.contains("SEARCH FuKuan USING COVERING INDEX FuKuan_Period")) << all.toStdString();
    EXPECT_FALSE(all.contains("TEMP B-TREE FOR GROUP BY")) << all.toStdString();
}

} // namespace

INSTANTIATE_DB_TEST_SUITE(BusinessSummaryTest);
