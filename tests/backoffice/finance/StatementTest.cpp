// The receivable/payable statement per trading unit, on both engines.

#include "backoffice/finance/UnitStatement.h"
#include "common/db/DataSet.h"
#include "common/db/Sql.h"
#include "common/db/SqlDialect.h"
#include "tests/support/TestDatabase.h"

#include <gtest/gtest.h>

namespace {

// Units: the client K1 华联超市, the provider P1 太古饮料, the unit B1 百分百_商行 that is both, the
// client K2 with rows that net to nothing, the client K3 without rows; ledger rows of a member
// card and of an expense without provider.
class StatementTest : public DbTest
{
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        if (IsSkipped())
            return;
        Sql::exec(db(), "insert into ClientMsg(FNo,FName,JName,dwType) values('K1','华联超市','HL','客户'),"
                        "('P1','太古饮料','TG','供应商'),('B1','百分百_商行','BFB','客户'),('K2','平账客户','PZ','客户'),"
                        "('K3','Abc Mart','ABC','客户'),('K10','华联二店','HL2','客户')");
        receivable("K1", "100.10", "201001");
        receivable("K1", "-60.05", "201002");
        receivable("K1", "0.01", "期初");
        payable("P1", "300");
        payable("P1", "-99.99");
        receivable("B1", "50");
        payable("B1", "20.5");
        receivable("K2", "40");
        receivable("K2", "-40");
        receivable("8800001", "500"); // a member card's row
        payable("", "12");            // an expense
    }

    void receivable(const QString &unit, const QString &amount, const QString &period = "201003")
    {
        Sql::exec(db(), "insert into ShouKuan(QiJian,FDate,FGroup,FDH,FClientNO,FJE,isFlag) values(?,'2010-03-01','应收','X',?,?,1)",
                  {period, unit, amount});
    }
    void payable(const QString &unit, const QString &amount)
    {
        Sql::exec(db(), "insert into FuKuan(QiJian,FDate,FGroup,FDH,FProviderNO,FJE,isFlag) values('201003','2010-03-01','应付','X',?,?,1)",
                  {unit, amount});
    }

    // "编号 名称 应付 应收 合计" per row, in the statement's order.
    QStringList statement(const QString &keyword = {}, bool onlyWithBalance = false)
    {
        DataSet rows(db());
        rows.setReadOnly(true);
        UnitStatement::query(SqlDialect::of(db()), {keyword, onlyWithBalance}).applyTo(rows);
        rows.open();
        rows.fetchAll();
        EXPECT_EQ(rows.fieldNames(), (QStringList{"单位编号", "单位名称", "应付金额", "应收金额", "合计"}));
        QStringList result;
        for (int row = 0; row < rows.rowCount(); ++row) {
            QStringList cells;
            for (int column = 0; column < 5; ++column)
                cells << rows.text(row, column);
            result << cells.join(u' ');
        }
        return result;
    }
};

TEST_P(StatementTest, EachUnitIsListedOnceWithItsBalances)
{
    const QStringList all = {
        "B1 百分百_商行 20.5 50 29.5",
        "K1 华联超市 0 40.06 40.06",
        "K2 平账客户 0 0 0",
        "P1 太古饮料 200.01 0 -200.01",
    };
    // The card's and the expense's rows drop out; a unit without rows is not listed.
    EXPECT_EQ(statement(), all);
    // Ticked: K2, whose rows net to nothing, is hidden.
    EXPECT_EQ(statement({}, true), (QStringList{all[0], all[1], all[3]}));
}

TEST_P(StatementTest, TheKeywordIsTheNumberExactlyOrAPartOfTheNameLiterally)
{
    receivable("K10", "1");
    receivable("K3", "2");
    const struct
    {
        QString keyword;
        QStringList numbers;
    } cases[] = {
        {"K1", {"K1"}},           // the number exactly: not K10
        {"k1", {}},               // numbers are matched as they are written
        {"华联", {"K1", "K10"}},  // part of the name
        {"超市", {"K1"}},
        {"abc", {"K3"}},          // letters in either case
        {"_", {"B1"}},            // a typed wildcard matches itself only
        {"%", {}},
        {"百分百_", {"B1"}},
        {"太古", {"P1"}},
        {" P1 ", {"P1"}},         // blanks around it do not count
        {"8800001", {}},          // a card number is no unit
    };
    for (const auto &c : cases) {
        QStringList numbers;
        for (const QString &row : statement(c.keyword))
            numbers << row.section(u' ', 0, 0);
        EXPECT_EQ(numbers, c.numbers) << c.keyword.toStdString();
    }
    // Keyword and tick together.
    receivable("K10", "-1");
    EXPECT_EQ(statement("华联", true), QStringList{"K1 华联超市 0 40.06 40.06"});
}

TEST_P(StatementTest, SumsAreExactOverManyRows)
{
    Sql::exec(db(), "delete from ShouKuan");
    for (int i = 0; i < 1000; ++i)
        receivable("K1", "0.1");
    for (int i = 0; i < 3; ++i)
        payable("K1", "0.0001");
    EXPECT_EQ(statement("K1"), QStringList{"K1 华联超市 0.0003 100 99.9997"});
}

} // namespace

INSTANTIATE_DB_TEST_SUITE(StatementTest);
