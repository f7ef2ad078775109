/*
 * Tests the rules a till bill and its sale lines must meet. AmountRounding and FrontDeskRights are
 * checked as plain case tables. BillRulesTest opens a TFM_Data on the test database with a fixed
 * POS id, period, operator and shift, and posts header and detail rows through its datasets.
 * newBill appends and posts a header for the fixture warehouse; addLine posts a line to the
 * current header, so it must follow newBill. The settings CG_FuKuCun, XS_DChengBen and QT_SSWR are
 * switched between posts to show each rule acting on the next post.
 */
#include "TillFixture.h"

#include "pos/core/AmountRounding.h"
#include "pos/core/FrontDeskRights.h"
#include "pos/core/TFM_Data.h"
#include "tests/support/RecordingPrompt.h"

#include <gtest/gtest.h>

// Each amount is parsed and rounded by the named rule. Halves go away from zero for both signs,
// e.g. -12.35 becomes -12.4, while an empty, disabled or unrecognised rule leaves the amount
// unchanged.
TEST(AmountRounding, RoundsHalfAwayFromZeroByTheSetting)
{
    struct Case
    {
        const char *rule;
        const char *amount;
        const char *expected;
    };
    const Case cases[] = {
        {"四舍五入到角", "12.36", "12.4"},  {"四舍五入到角", "-12.36", "-12.4"}, {"四舍五入到角", "12.34", "12.3"},
        {"四舍五入到角", "12.35", "12.4"},  {"四舍五入到角", "-12.35", "-12.4"}, {"四舍五入到元", "12.5", "13"},
        {"四舍五入到元", "-12.5", "-13"},   {"四舍五入到分", "1.005", "1.01"},   {"四舍五入到分", "-1.005", "-1.01"},
        {"禁用", "12.36", "12.36"},         {"", "12.36", "12.36"},              {"其它", "12.36", "12.36"},
    };
    // The parsed optional is dereferenced unchecked, so every amount in the table must parse.
    for (const Case &c : cases)
        EXPECT_EQ(AmountRounding::apply(QString::fromUtf8(c.rule), *Decimal::parse(QString::fromUtf8(c.amount))).toString(),
                  QString::fromUtf8(c.expected))
            << c.rule << " " << c.amount;
}

TEST(FrontDeskRights, AQuotedTillEntryOrFullRightsAllow)
{
    struct Case
    {
        const char *rights;
        const char *name;
        bool allowed;
    };
    // A match needs either full rights or a quoted entry with the 前台: prefix and the exact whole
    // name. The unprefixed and longer-name cases fail, and an empty list allows nothing.
    const Case cases[] = {
        {"完全权限", "前台收款", true},
        {"'前台:前台收款','前台:销售明细'", "销售明细", true},
        {"'前台:前台收款'", "收款交班", false},
        {"'前台收款'", "前台收款", false},        // a back-office style entry is not the till's right
        {"'前台:前台收款查询'", "前台收款", false}, // part of a longer name
        {"", "前台登陆", false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(FrontDeskRights::allows(QString::fromUtf8(c.rights), QString::fromUtf8(c.name)), c.allowed)
            << c.rights << " / " << c.name;
}

// A bill rung up through the data module's own datasets, with the rules its lines meet.
class BillRulesTest : public TillTest
{
protected:
    void SetUp() override
    {
        TillTest::SetUp();
        if (IsSkipped())
            return;
        // New headers copy these session values; the test expects them back in QiJian, FCZY and
        // BCID and in the bill number's period part.
        session.CurPosID = PosId;
        session.CurQiJian = QStringLiteral("202403");
        session.CurOperName = QStringLiteral("张三");
        session.CurBCID = QStringLiteral("BC-101-20240300001");
        data = std::make_unique<TFM_Data>(TFM_Data::Environment{database().programDir()}, session, settings);
        // A failed connection stops SetUp. openBill prepares the bill datasets before any test
        // appends to them.
        ASSERT_TRUE(data->ConnectDatabase().ok);
        data->openBill();
    }
    void TearDown() override
    {
        // The data module is dropped before the base TearDown.
        data.reset();
        TillTest::TearDown();
    }

    QString newBill()
    {
        DataSet &header = data->ADO_XSOutDepot_M();
        // Non-fatal EXPECTs let the helper still return the header's DH for the caller to compare.
        EXPECT_TRUE(header.append());
        header.setValue("FDepotNO", Warehouse);
        EXPECT_TRUE(header.post());
        return header.text("DH");
    }

    bool addLine(const QString &code, const QString &category, const QString &qty, const QString &price,
                 const QString &amount)
    {
        DataSet &lines = data->ADO_XSOutDepot_D();
        lines.append();
        // Each line takes the current header's DH, so it belongs to whichever bill newBill last
        // posted.
        lines.setValue("DH", data->ADO_XSOutDepot_M().text("DH"));
        lines.setValue("Fincode", code);
        lines.setValue("FMemo", category);
        lines.setValue("FSL", qty);
        lines.setValue("FDJ", price);
        lines.setValue("FJE", amount);
        // The post result is returned so tests can see a rule refusing the line.
        return lines.post();
    }

    RecordingPrompt prompt;
    std::unique_ptr<TFM_Data> data;
};

TEST_P(BillRulesTest, NewBillsTakeTheShiftPeriodAndNumberOfTheirKind)
{
    // Numbers run per kind and period. Two sales give 00001 and 00002, and the first return after
    // switching billIsSale starts its own XT series at 00001.
    EXPECT_EQ(newBill(), "XS-101-20240300001");
    DataSet &header = data->ADO_XSOutDepot_M();
    EXPECT_EQ(header.text("FType"), "POS销售");
    EXPECT_EQ(header.text("QiJian"), "202403");
    EXPECT_EQ(header.text("FCZY"), "张三");
    EXPECT_EQ(header.text("BCID"), "BC-101-20240300001");
    EXPECT_EQ(header.text("FDate"), QDate::currentDate().toString("yyyy-MM-dd"));
    EXPECT_EQ(header.text("isFlag"), "0");
    EXPECT_EQ(newBill(), "XS-101-20240300002");

    // Returning false from billIsSale makes the next header a POS return.
    data->billIsSale = [] { return false; };
    EXPECT_EQ(newBill(), "XT-101-20240300001");
    EXPECT_EQ(data->ADO_XSOutDepot_M().text("FType"), "POS退货");
}

TEST_P(BillRulesTest, CashKeptIsCashHandedLessChange)
{
    newBill();
    DataSet &header = data->ADO_XSOutDepot_M();
    // Cash kept is derived on post: 100 handed less 12.5 change stores 87.5 in XJ_JE. With the
    // change cleared, XJ_JE is stored as null.
    header.setValue("SJXJ_JE", "100");
    header.setValue("ZhaoLing", "12.5");
    ASSERT_TRUE(header.post());
    EXPECT_EQ(Sql::scalar(db(), "select XJ_JE from XS_OutDepot_M where DH=?", {header.text("DH")}).toString().toDouble(), 87.5);
    header.setValue("ZhaoLing", QVariant());
    ASSERT_TRUE(header.post());
    EXPECT_TRUE(Sql::scalar(db(), "select XJ_JE from XS_OutDepot_M where DH=?", {header.text("DH")}).isNull());
}

TEST_P(BillRulesTest, StockGoodsBeyondTheStockAreRefusedAndTheLineCancelled)
{
    // The refusals and prompts below show cost 5 and stock 2 for goods 1001. Goods 2001 has stock
    // 0 but is not checked.
    addGoods("1001", "0101", "5", "2");
    addGoods("2001", "0201", "5", "0");
    const QString dh = newBill();
    settings.setText("CG_FuKuCun", "开启");

    // 3 against a stock of 2 is refused with the stock in the message. The new line is cancelled
    // rather than left in edit, so no row reaches the table.
    EXPECT_FALSE(addLine("1001", "0101", "3", "10", "30"));
    EXPECT_EQ(prompt.texts(), QStringList{"库存不足！当前库存为：2"});
    EXPECT_FALSE(data->ADO_XSOutDepot_D().isEditing());
    EXPECT_EQ(count("select count(*) from XS_OutDepot_D where DH=?", {dh}), 0);

    EXPECT_TRUE(addLine("1001", "0101", "2", "10", "20"));
    EXPECT_TRUE(addLine("2001", "0201", "3", "10", "30")); // a service item has no stock to check

    settings.setText("CG_FuKuCun", "禁用");
    // With the setting off, 9 against a stock of 2 posts; only the first refusal prompted.
    EXPECT_TRUE(addLine("1001", "0101", "9", "10", "90"));
    EXPECT_EQ(count("select count(*) from XS_OutDepot_D where DH=?", {dh}), 3);
    EXPECT_EQ(prompt.messages.size(), 1);
}

// The stock answers for the goods and quantity of a line: a new price or discount on a line whose
// stock was sold meanwhile by another till passes; a new quantity is checked again.
TEST_P(BillRulesTest, OnlyANewQuantityOrGoodsIsCheckedAgainstTheStock)
{
    addGoods("1001", "0101", "5", "2");
    newBill();
    settings.setText("CG_FuKuCun", "开启");
    ASSERT_TRUE(addLine("1001", "0101", "2", "10", "20"));
    // Cuts the stored stock to 1 outside the module, as another till's sale would.
    Sql::run(db(), "update NowDepot set FSL=1");

    DataSet &line = data->ADO_XSOutDepot_D();
    // The price and amount change posts although 2 now exceeds the stock of 1, because the
    // quantity is unchanged.
    line.setValue("FDJ", "9");
    line.setValue("FJE", "18");
    EXPECT_TRUE(line.post());
    EXPECT_TRUE(prompt.messages.isEmpty());

    line.setValue("FSL", "2.000");
    EXPECT_TRUE(line.post()); // the same quantity, written otherwise
    EXPECT_TRUE(prompt.messages.isEmpty());

    // Raising the quantity to 3 is checked against the stock of 1 and refused. Here the line
    // reverts to its last posted FSL 2 and FDJ 9 instead of being cancelled.
    line.setValue("FSL", "3");
    EXPECT_FALSE(line.post());
    EXPECT_EQ(prompt.texts(), QStringList{"库存不足！当前库存为：1"});
    EXPECT_EQ(line.text("FSL"), "2");
    EXPECT_EQ(line.text("FDJ"), "9");
}

TEST_P(BillRulesTest, EmptyNegativeStockSettingRefusesAsOpen)
{
    // CG_FuKuCun is never set in this test; the empty value refuses the same way 开启 does.
    addGoods("1001", "0101", "5", "2");
    newBill();
    EXPECT_FALSE(addLine("1001", "0101", "3", "10", "30"));
    EXPECT_EQ(prompt.texts(), QStringList{"库存不足！当前库存为：2"});
}

TEST_P(BillRulesTest, PricesBelowCostAreRefusedWhenTheSettingSaysSo)
{
    addGoods("1001", "0101", "5", "100");
    newBill();
    settings.setText("XS_DChengBen", "启用");
    // With cost 5, a price of 4.99 is refused. The line stays in edit, so setting FDJ to 5 and
    // posting again succeeds.
    EXPECT_FALSE(addLine("1001", "0101", "1", "4.99", "4.99"));
    ASSERT_EQ(prompt.messages.size(), 1);
    EXPECT_EQ(prompt.messages[0].text, "售价低于成本，不能出库！");
    EXPECT_TRUE(data->ADO_XSOutDepot_D().isEditing()); // left editable for a correct price
    data->ADO_XSOutDepot_D().setValue("FDJ", "5");
    EXPECT_TRUE(data->ADO_XSOutDepot_D().post());

    settings.setText("XS_DChengBen", "禁用");
    // With the check disabled, even a price of 1 posts.
    EXPECT_TRUE(addLine("1001", "0101", "1", "1", "1"));
}

TEST_P(BillRulesTest, LineAmountsAreRoundedByTheSetting)
{
    addGoods("2001", "0201", "0", "0");
    const QString dh = newBill();
    // Each posted FJE is rounded by QT_SSWR: 12.36 to 12.4, -12.36 to -12.4 and 12.34 to 12.3, as
    // AmountRounding does above.
    settings.setText("QT_SSWR", "四舍五入到角");
    ASSERT_TRUE(addLine("2001", "0201", "1", "12.36", "12.36"));
    ASSERT_TRUE(addLine("2001", "0201", "-1", "12.36", "-12.36"));
    ASSERT_TRUE(addLine("2001", "0201", "1", "12.34", "12.34"));
    QStringList amounts;
    // Ordered by id, so the amounts come back in the order the lines were added.
    QSqlQuery rows = Sql::exec(db(), "select FJE from XS_OutDepot_D where DH=? order by id", {dh});
    while (rows.next())
        amounts << Decimal::fromVariant(rows.value(0)).toString();
    EXPECT_EQ(amounts, (QStringList{"12.4", "-12.4", "12.3"}));
}

INSTANTIATE_DB_TEST_SUITE(BillRulesTest);
