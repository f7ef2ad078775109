/*
 * Tests ShiftQueries' bill list, the lines that follow it, and its goods summary against one
 * shift. SetUp writes four bills through addBill, then sets each bill's shift, settled flag and
 * cashier by update. XS2 stays open and XS4 belongs to OtherShift, so every case also checks which
 * bills are left out. Each test opens a DataSet through ShiftQueries and compares one column of
 * every row, read by column().
 */
#include "SettlementFixture.h"

#include "pos/core/ShiftQueries.h"
#include "common/db/DataSet.h"

#include <gtest/gtest.h>

// The shift finder's lists on a shift with settled, open and suspended bills, and bills of
// another shift that are never listed.
class ShiftQueriesTest : public SettlementTest
{
protected:
    static inline const QString Shift = QStringLiteral("BC-101-20240300001");
    static inline const QString OtherShift = QStringLiteral("BC-101-20240300002");

    void SetUp() override
    {
        SettlementTest::SetUp();
        if (IsSkipped())
            return;
        Sql::exec(db(), "insert into ClsMsg(FNo, ClsName) values ('0201', '饮料'), ('0301', '食品')");
        addGoods("P1", "0201", "1", "100");
        addGoods("P2", "0201", "1", "100");
        // Q_1 carries an underscore so that cases can tell a literal "_" from a wildcard.
        addGoods("Q_1", "0301", "1", "100");
        // Only P1 gets this specification, so the summary case on "500ML" finds P1 alone.
        Sql::exec(db(), "update Goods set FGuGe='500ml', FUnit='瓶' where FIncode='P1'");
        bill("XS1", Shift, true, "张三", {{"P1", "0201", "2", "3"}, {"Q_1", "0301", "1", "5"}});
        bill("XS2", Shift, false, "张三", {{"P1", "0201", "7", "3"}});
        bill("XS3", Shift, true, "李四", {{"P1", "0201", "1", "3"}, {"P2", "0201", "4", "2"}});
        bill("XS4", OtherShift, true, "张三", {{"P1", "0201", "9", "3"}});
    }

    void bill(const QString &number, const QString &shift, bool settled, const QString &cashier, const QList<BillLine> &lines)
    {
        addBill(number, lines);
        Sql::exec(db(), "update XS_OutDepot_M set BCID=?, isFlag=?, FCZY=? where DH=?", {shift, settled ? 1 : 0, cashier, number});
    }

    static QStringList column(DataSet &rows, const QString &field)
    {
        QStringList values;
        // Fetches every row first so that rowCount covers them all; setCurrentRow moves the row
        // that text reads.
        rows.fetchAll();
        for (int i = 0; i < rows.rowCount(); ++i) {
            rows.setCurrentRow(i);
            values << rows.text(field);
        }
        return values;
    }
};

TEST_P(ShiftQueriesTest, TheListHoldsThisShiftsBillsByStatusNumberAndCashier)
{
    struct Case
    {
        ShiftQueries::ListConditions conditions;
        QStringList bills;
    };
    // The conditions are bill number, cashier and status. "三" matches cashier 张三 on XS1 but not 李四
    // on XS3. "X_1" would match XS1 if "_" were a wildcard, so the empty results show that typed
    // text is matched literally.
    const QList<Case> cases = {
        {{{}, {}, {}}, {"XS1", "XS2", "XS3"}},
        {{{}, {}, ShiftQueries::AllBills}, {"XS1", "XS2", "XS3"}},
        {{{}, {}, ShiftQueries::Settled}, {"XS1", "XS3"}},
        {{{}, {}, ShiftQueries::Open}, {"XS2"}},
        {{"s3", {}, {}}, {"XS3"}},             // part of the number, in either case
        {{{}, "三", ShiftQueries::Settled}, {"XS1"}},
        {{"%", {}, {}}, {}},                   // typed wildcards match themselves
        {{"X_1", {}, {}}, {}},
        {{"1' or '1'='1", {}, {}}, {}},
    };
    DataSet headers(db());
    for (const Case &c : cases) {
        ShiftQueries::openList(headers, Shift, c.conditions);
        EXPECT_EQ(column(headers, "DH"), c.bills) << c.conditions.billNo.toStdString() << "/" << c.conditions.status.toStdString();
    }
}

TEST_P(ShiftQueriesTest, TheLinesFollowTheCurrentBill)
{
    DataSet headers(db());
    DataSet lines(db());
    // The lines are tied to the headers before the list opens, so they follow its current row: row
    // 0 is XS1 with P1 and Q_1, and row 2 is XS3 with P1 and P2.
    ShiftQueries::followLines(lines, headers);
    ShiftQueries::openList(headers, Shift, {});
    EXPECT_EQ(column(lines, "Fincode"), (QStringList{"P1", "Q_1"}));
    headers.setCurrentRow(2);
    EXPECT_EQ(column(lines, "Fincode"), (QStringList{"P1", "P2"}));
    EXPECT_EQ(column(lines, "FName"), (QStringList{"商品P1", "商品P2"}));
}

TEST_P(ShiftQueriesTest, TheSummaryTotalsTheSettledBillsGoodsByCategory)
{
    struct Case
    {
        ShiftQueries::SummaryConditions conditions;
        QStringList rows; // category/code/quantity/amount
    };
    // Only this shift's settled bills count, so XS2 and XS4 drop out: P1 is 2 at 3 plus 1 at 3,
    // giving 3 for 9; P2 is 4 at 2 for 8; and Q_1 is 1 at 5.
    const QList<Case> cases = {
        {{}, {"食品/Q_1/1/5", "饮料/P1/3/9", "饮料/P2/4/8"}},
        {{"xs3", {}}, {"饮料/P1/1/3", "饮料/P2/4/8"}},
        {{{}, "500ML"}, {"饮料/P1/3/9"}},      // the specification, in either case
        {{{}, "商品p2"}, {"饮料/P2/4/8"}},     // the name
        {{{}, "q_"}, {"食品/Q_1/1/5"}},         // "_" is the character itself
        {{{}, "P_"}, {}},
        {{{}, "%"}, {}},
    };
    DataSet summary(db());
    for (const Case &c : cases) {
        ShiftQueries::openSummary(summary, Shift, c.conditions);
        QStringList rows;
        summary.fetchAll();
        for (int i = 0; i < summary.rowCount(); ++i) {
            summary.setCurrentRow(i);
            rows << summary.text("ClsName") + u'/' + summary.text("Fincode") + u'/' + summary.decimal("FSL").toString() + u'/'
                        + summary.decimal("FJE").toString();
        }
        EXPECT_EQ(rows, c.rows) << c.conditions.billNo.toStdString() << "/" << c.conditions.goods.toStdString();
    }
}

INSTANTIATE_DB_TEST_SUITE(ShiftQueriesTest);
