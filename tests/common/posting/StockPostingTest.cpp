/*
 * Checks StockPosting one line kind at a time against goods A1 in warehouse "01": the
 * moving-average cost, the stock value, the journal rows and their signs, and the refusals. Each
 * helper post runs inside a TransactionGuard and commits only when every line has been posted.
 * refusalOf turns a PostingRefused into its message, so cases compare text, with empty meaning the
 * lines were posted. The stock row, the goods cost and isFlag, and the journal are then read back
 * as text through the fixture's number().
 */
#include "PostingFixture.h"
#include "common/db/ServerClock.h"
#include "common/db/SqlDates.h"
#include "common/db/TransactionGuard.h"
#include "common/posting/PostingRefused.h"

#include <gtest/gtest.h>

class StockPostingTest : public PostingTest
{
protected:
    // A skipped engine adds no goods. On the others A1 always exists, so a "不存在" refusal can only
    // come from the code X9.
    void SetUp() override
    {
        PostingTest::SetUp();
        if (!IsSkipped())
            addGoods(QStringLiteral("A1"));
    }

    // When a line throws, the commit is skipped, and the earlier lines of the same call are not
    // kept, as the refusal tests check.
    void post(const QList<StockLine> &lines, const StockPostingOptions &o = options())
    {
        TransactionGuard tx(db());
        StockPosting posting(db(), o);
        for (const StockLine &l : lines)
            posting.post(l);
        tx.commit();
    }

    // The refusal's message, or empty when the lines were posted.
    QString refusalOf(const QList<StockLine> &lines, const StockPostingOptions &o = options())
    {
        try {
            post(lines, o);
        } catch (const PostingRefused &e) {
            return e.message();
        }
        return {};
    }

    struct JournalRow
    {
        QString kind, quantity, amount, warehouse, user;
        QDateTime time;
    };
    // Rows come back in id order, which is the order they were written. Fincode is selected but
    // not read.
    QList<JournalRow> journal()
    {
        QSqlQuery q = Sql::exec(db(), QStringLiteral("select FLB, FSL, FJE, FDepotNo, UserName, FDate, Fincode "
                                                     "from JXCMX order by id"));
        QList<JournalRow> rows;
        while (q.next())
            rows.append({q.value(0).toString(), number(q.value(1)), number(q.value(2)), q.value(3).toString(),
                         q.value(4).toString(), SqlDates::toDateTime(q.value(5))});
        return rows;
    }
    QString goodsCost(const QString &code)
    {
        return number(Sql::scalar(db(), QStringLiteral("select FJQJ from Goods where FIncode=?"), {code}));
    }
    int goodsInUse(const QString &code)
    {
        // A value of 1 is what a receipt leaves, marking the goods as in use.
        return Sql::scalar(db(), QStringLiteral("select isFlag from Goods where FIncode=?"), {code}).toInt();
    }
};

using M = StockMove;

// Receipts keep the unit cost as the moving average of what came in; every other move leaves the
// cost alone and values the stock at it. Quantities, values and costs are exact at the columns'
// scales on both engines.
TEST_P(StockPostingTest, ReceiptsAverageTheCostAndOtherMovesValueTheStockAtIt)
{
    struct Case
    {
        const char *why;
        QList<StockLine> lines;
        Stock expected;
    };
    // Worked example for the first case: 10 at 2 gives 20, and 10 more at 4 gives 60 for 20 units,
    // so the cost is 60/20 = 3. After a non-receipt, each expected value is the new quantity times
    // the cost, rounded to four places: 15 x 3 = 45 and 17 x 3 = 51. The return case instead
    // expects 60 - 50 = 10, with the cost kept at 3 when the quantity reaches 0.
    const Case cases[] = {
        {"two receipts: 10 at 2 and 10 at 4",
         {line(M::Purchase, "A1", "10", "2", "20"), line(M::Purchase, "A1", "10", "4", "40")},
         {"20", "60", "3"}},
        {"then a sale of 5 at the sales price 9",
         {line(M::Purchase, "A1", "10", "2", "20"), line(M::Purchase, "A1", "10", "4", "40"),
          line(M::Sale, "A1", "5", "9", "45")},
         {"15", "45", "3"}},
        {"a purchase return to exactly 0 keeps the cost and the remaining value",
         {line(M::Purchase, "A1", "10", "2", "20"), line(M::Purchase, "A1", "10", "4", "40"),
          line(M::Purchase, "A1", "-20", "2.5", "-50")},
         {"0", "10", "3"}},
        {"transfers and stocktakes move quantity at the cost",
         {line(M::Purchase, "A1", "20", "3", "60"), line(M::TransferOut, "A1", "-5", "7", "-35"),
          line(M::TransferIn, "A1", "2", "7", "14"), line(M::StocktakeLoss, "A1", "-1", "7", "-7"),
          line(M::StocktakeGain, "A1", "4", "7", "28"), line(M::OtherIssue, "A1", "-3", "7", "21")},
         {"17", "51", "3"}},
        {"other receipts average like purchases", {line(M::OtherReceipt, "A1", "1", "2", "2"),
                                                   line(M::OtherReceipt, "A1", "3", "6", "18")},
         {"4", "20", "5"}},
        {"fractions sum exactly: 0.1 + 0.2",
         {line(M::OtherReceipt, "A1", "0.1", "1", "0.1"), line(M::OtherReceipt, "A1", "0.2", "1", "0.2")},
         {"0.3", "0.3", "1"}},
        {"an average that does not divide evenly is rounded to six places",
         {line(M::Purchase, "A1", "1", "1", "1"), line(M::Purchase, "A1", "2", "0", "0")},
         {"3", "1", "0.333333"}},
        {"a value at cost is rounded once to four places (0.5 x 0.000099 = 0.0000495)",
         {line(M::Purchase, "A1", "1", "0.000099", "0.0001"), line(M::OtherIssue, "A1", "-0.5", "0.000099", "0")},
         {"0.5", "0", "0.000099"}},
        {"a value at cost half way up rounds away from zero (3 x 0.00005)",
         {line(M::Purchase, "A1", "1", "0.00005", "0.0001"), line(M::TransferIn, "A1", "2", "0", "0")},
         {"3", "0.0002", "0.00005"}},
    };
    // The cases share A1's goods cost and journal. Only the stock row is cleared before each case.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.why);
        Sql::exec(db(), QStringLiteral("delete from NowDepot"));
        post(c.lines);
        EXPECT_EQ(stockOf("A1"), c.expected);
        // storedExactly is checked as well, because reading through Decimal could hide a binary
        // value that is slightly off.
        EXPECT_TRUE(storedExactly("A1", c.expected));
    }
}

TEST_P(StockPostingTest, AReceiptCopiesTheNewCostToTheGoodsAndMarksItInUse)
{
    post({line(M::Purchase, "A1", "10", "2", "20")});
    EXPECT_EQ(stockOf("A1"), (Stock{"10", "20", "2"})) << "the first receipt creates the row at its price";
    EXPECT_EQ(goodsCost("A1"), "2");
    EXPECT_EQ(goodsInUse("A1"), 1);

    post({line(M::Purchase, "A1", "10", "4", "40")});
    // (20 + 40) / (10 + 10) = 3.
    EXPECT_EQ(goodsCost("A1"), "3");

    post({line(M::Sale, "A1", "5", "9", "45"), line(M::TransferIn, "A1", "1", "8", "8")});
    EXPECT_EQ(goodsCost("A1"), "3") << "issues and transfers leave the goods' cost alone";
}

// One journal row per line, with the kind's signs: a sale carries minus its quantity and minus
// the sales amount; every other kind what the caller passed.
TEST_P(StockPostingTest, EachKindWritesOneJournalRowWithItsSigns)
{
    struct Case
    {
        StockLine line;
        const char *kind, *quantity, *amount, *stockAfter;
    };
    // The cases run in order on one running stock row, starting at 100, so stockAfter carries the
    // total: 100 + 5 = 105, then 105 - 5 = 100, then a sale of 5 gives 95. The other issue is
    // passed and journaled with a positive amount of 8.
    const Case cases[] = {
        {line(M::Purchase, "A1", "5", "2", "10"), "采购", "5", "10", "105"},
        {line(M::Purchase, "A1", "-5", "2", "-10"), "采购", "-5", "-10", "100"},
        {line(M::Sale, "A1", "5", "9", "45"), "销售", "-5", "-45", "95"},
        {line(M::Sale, "A1", "-2", "9", "-18"), "销售", "2", "18", "97"},
        {line(M::TransferOut, "A1", "-5", "2", "-10"), "调出", "-5", "-10", "92"},
        {line(M::TransferIn, "A1", "5", "2", "10"), "调入", "5", "10", "97"},
        {line(M::StocktakeGain, "A1", "3", "2", "6"), "盘盈", "3", "6", "100"},
        {line(M::StocktakeLoss, "A1", "-3", "2", "-6"), "盘亏", "-3", "-6", "97"},
        {line(M::OtherReceipt, "A1", "4", "2", "8"), "其它入库", "4", "8", "101"},
        {line(M::OtherIssue, "A1", "-4", "2", "8"), "其它出库", "-4", "8", "97"},
    };
    setStock("A1", "100", "200", "2");
    for (const Case &c : cases) {
        SCOPED_TRACE(c.kind);
        EXPECT_EQ(journalKind(c.line.move), QString::fromUtf8(c.kind));
        // Only the journal is cleared. The stock keeps each case's change for the next case.
        Sql::exec(db(), QStringLiteral("delete from JXCMX"));
        post({c.line});
        const QList<JournalRow> rows = journal();
        ASSERT_EQ(rows.size(), 1);
        EXPECT_EQ(rows[0].kind, QString::fromUtf8(c.kind));
        EXPECT_EQ(rows[0].quantity, c.quantity);
        EXPECT_EQ(rows[0].amount, c.amount);
        EXPECT_EQ(rows[0].warehouse, Warehouse);
        EXPECT_EQ(rows[0].user, QStringLiteral("张三"));
        EXPECT_EQ(rows[0].time, JournalTime);
        EXPECT_EQ(stockOf("A1")->quantity, c.stockAfter);
    }
}

TEST_P(StockPostingTest, WithoutAGivenTimeTheJournalTakesTheServersTimeOncePerPosting)
{
    StockPostingOptions o = options();
    // With no time given, the posting reads the server's clock. Equal times on both rows show that
    // it reads the clock once per posting, not once per line.
    o.journalTime.reset();
    setStock("A1", "100", "200", "2");
    const QDateTime before = serverNow(db());
    post({line(M::TransferIn, "A1", "1", "2", "2"), line(M::TransferIn, "A1", "1", "2", "2")}, o);
    const QList<JournalRow> rows = journal();
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0].time, rows[1].time);
    EXPECT_GE(rows[0].time, before);
    EXPECT_LE(rows[0].time, serverNow(db()));
}

TEST_P(StockPostingTest, TheSettingTextDecidesWhetherNegativeStockIsRefused)
{
    // An empty setting refuses negative stock. Among the texts tested, only "禁用" turns the guard
    // off.
    EXPECT_TRUE(refusesNegativeStock(QString()));
    EXPECT_TRUE(refusesNegativeStock(QStringLiteral("开启")));
    EXPECT_FALSE(refusesNegativeStock(QStringLiteral("禁用")));
}

// From 0.2 in stock, each kind taking 0.5 out would leave -0.3.
TEST_P(StockPostingTest, TheGuardRefusesEveryKindThatWouldLeaveNegativeStock)
{
    // A sale takes stock out with a positive quantity, so its line is 0.5. Every other kind
    // carries -0.5, including the receipts, which then act as returns.
    const StockLine lines[] = {
        line(M::Purchase, "A1", "-0.5", "2", "-1"),     line(M::Sale, "A1", "0.5", "9", "4.5"),
        line(M::TransferOut, "A1", "-0.5", "2", "-1"),  line(M::StocktakeLoss, "A1", "-0.5", "2", "-1"),
        line(M::OtherIssue, "A1", "-0.5", "2", "1"),    line(M::TransferIn, "A1", "-0.5", "2", "-1"),
        line(M::OtherReceipt, "A1", "-0.5", "2", "-1"), line(M::StocktakeGain, "A1", "-0.5", "2", "-1"),
    };
    setStock("A1", "0.2", "0.4", "2");
    for (const StockLine &l : lines) {
        SCOPED_TRACE(journalKind(l.move).toStdString());
        EXPECT_EQ(refusalOf({l}), QStringLiteral("商品“可乐”为负数！"));
        EXPECT_EQ(stockOf("A1"), (Stock{"0.2", "0.4", "2"}));
        EXPECT_EQ(count("JXCMX"), 0);
    }
    for (const StockLine &l : lines) {
        SCOPED_TRACE(journalKind(l.move).toStdString());
        // Each accepted line leaves -0.3, so the row is reset before the next line.
        Sql::exec(db(), QStringLiteral("update NowDepot set FSL=0.2, FJE=0.4, FDJ=2"));
        EXPECT_EQ(refusalOf({l}, options(false)), QString()) << "the guard is off";
        EXPECT_EQ(stockOf("A1")->quantity, "-0.3");
    }
}

TEST_P(StockPostingTest, ASaleFindingNoStockRowIsRefusedOrCreatesANegativeRow)
{
    EXPECT_EQ(refusalOf({line(M::Sale, "A1", "5", "9", "45")}), QStringLiteral("商品“可乐”为负数！"));
    // The refused sale creates no row.
    EXPECT_EQ(stockOf("A1"), std::nullopt);

    post({line(M::Sale, "A1", "5", "9", "45")}, options(false));
    // -5 x 9 = -45: the new row is valued at the sales price, and the cost is the price.
    EXPECT_EQ(stockOf("A1"), (Stock{"-5", "-45", "9"})) << "valued at the sales price";

    Sql::exec(db(), QStringLiteral("delete from NowDepot"));
    StockPostingOptions till = options(false);
    till.saleCreatesRowAtPrice = false;
    post({line(M::Sale, "A1", "5", "9", "45")}, till);
    // Here saleCreatesRowAtPrice is false, so the new row keeps 0 value and 0 cost.
    EXPECT_EQ(stockOf("A1"), (Stock{"-5", "0", "0"})) << "the till leaves the new row's cost alone";
}

TEST_P(StockPostingTest, ASalesReturnAddsStockAndAPositiveJournalRow)
{
    setStock("A1", "10", "30", "3");
    post({line(M::Sale, "A1", "-2", "9", "-18")});
    // 10 + 2 = 12 units, valued at the existing cost: 12 x 3 = 36, not at the price of 9.
    EXPECT_EQ(stockOf("A1"), (Stock{"12", "36", "3"}));
    ASSERT_EQ(journal().size(), 1);
    EXPECT_EQ(journal()[0].quantity, "2");
    EXPECT_EQ(journal()[0].amount, "18");
}

TEST_P(StockPostingTest, AGoodsCodeThatNamesNoGoodsIsRefused)
{
    const QString refusal = QStringLiteral("商品“X9”不存在！");
    EXPECT_EQ(refusalOf({line(M::Purchase, "X9", "1", "2", "2")}), refusal);
    // A stock row left behind by goods that are gone does not make the code valid.
    Sql::exec(db(), QStringLiteral("insert into NowDepot(Fincode,DepotNo,FSL) values('X9',?,5)"), {Warehouse});
    // The guard is off here, yet the line is still refused because X9 names no goods, and the old
    // row keeps its 5.
    EXPECT_EQ(refusalOf({line(M::TransferIn, "X9", "1", "2", "2")}, options(false)), refusal);
    EXPECT_EQ(stockOf("X9")->quantity, "5");
    EXPECT_EQ(count("JXCMX"), 0);
}

TEST_P(StockPostingTest, PostingOutsideATransactionIsRefused)
{
    StockPosting posting(db(), options());
    // A call with no open transaction throws std::logic_error, not PostingRefused, and writes
    // nothing.
    EXPECT_THROW(posting.post(line(M::Purchase, "A1", "1", "2", "2")), std::logic_error);
    EXPECT_EQ(stockOf("A1"), std::nullopt);
}

INSTANTIATE_DB_TEST_SUITE(StockPostingTest);
