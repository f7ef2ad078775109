/*
 * Enters goods lines into a checkout bill, each priced a different way, and checks that the line
 * amount, the stored FJE and the bill header all carry quantity times price rounded once to the
 * money scale. SetUp builds the promotions on a clock fixed at 10:00 on the server's date, plugs
 * them into a new bill and reads the default client. `enter` adds a line, then applies the
 * discount rule and the promotion as one entry. The settlement test carries such a bill through
 * TillSettlement and checks what the journal and the receivable post.
 */
#include "CheckoutFixture.h"

#include "common/db/ServerClock.h"
#include "common/db/SqlDates.h"
#include "pos/core/CheckoutBill.h"
#include "pos/core/Promotions.h"
#include "pos/core/TillSettlement.h"

#include <QDateTime>
#include <gtest/gtest.h>

// A till line's amount is its quantity times its price rounded once to the money scale, however
// the line was priced, so that both engines store the same amount: SQLite would keep 18.999999
// where PostgreSQL's numeric(18,4) makes it 19.
class LineAmountRoundingTest : public CheckoutTest
{
protected:
    void SetUp() override
    {
        CheckoutTest::SetUp();
        if (IsSkipped())
            return;
        promotions = std::make_shared<Promotions>(data->ADOConn());
        const QDate today = serverNow(db()).date();
        // With the clock fixed on today's server date, the special price, valid from yesterday to
        // tomorrow, is always in force.
        promotions->serverClock = [today] { return QDateTime(today, QTime(10, 0)); };
        bill = std::make_unique<CheckoutBill>(*data, settings);
        plugInPromotions(*bill, promotions);
        ASSERT_TRUE(bill->readDefaultClient());
        settings.setText("ZK_ZKGuZe", "折扣低者优先");
    }
    void TearDown() override
    {
        bill.reset();
        promotions.reset();
        CheckoutTest::TearDown();
    }

    void addStockGoods(const QString &code, const QString &retail, bool weighed = false)
    {
        Goods goods;
        goods.code = code;
        goods.retail = retail;
        goods.category = QStringLiteral("0101");
        addGoods(goods);
        // Each goods gets 100 in stock in the fixture's warehouse at zero cost.
        Sql::exec(db(), "insert into NowDepot(Fincode,DepotNo,FSL,FJE,FDJ) values(?,?,100,0,0)", {code, Warehouse});
        if (weighed)
            Sql::exec(db(), "update Goods set isJZ=1 where FIncode=?", {code});
    }

    // A special price for everybody today: `special` for the first `limit` of each bill.
    void addSpecialPrice(const QString &goods, const char *special, const char *limit)
    {
        const QDate today = serverNow(db()).date();
        // Valid from yesterday to tomorrow, all day, on every weekday, enabled, for all clients.
        Sql::exec(db(),
                  "insert into CuXiao(CXBH, CXType, CXName, YXJiBie, sDate, eDate, sTime, eTime, "
                  "sWeek1, sWeek2, sWeek3, sWeek4, sWeek5, sWeek6, sWeek7, isQY, FDuiXiang) "
                  "values ('CX001', ?, '特价', 1, ?, ?, '00:00:00', '23:59:59', 1, 1, 1, 1, 1, 1, 1, 1, '全部客户')",
                  {Promotions::SpecialPrice, SqlDates::dateText(today.addDays(-1)), SqlDates::dateText(today.addDays(1))});
        // FXL_GSL caps how many units per bill get the special price.
        Sql::exec(db(), "insert into CuXiao_D(CXBH, Fincode, FTeJia, FXLFangShi, FXL_GSL) values ('CX001', ?, ?, '每单限量', ?)",
                  {goods, special, limit});
    }

    // Entered as the checkout enters a line: the line, the rule, the promotion.
    void enter(const QString &goods)
    {
        bill->asOneEntry([&] {
            ASSERT_EQ(bill->AddGoodsLine(goods), CheckoutBill::Entry::Added);
            bill->ApplyDiscount();
            bill->applyPromotion();
        });
    }

    bool storedExactly(const QString &amount)
    {
        // Compares in the database itself, so the row matches only if the stored value equals the
        // amount exactly.
        return count("select count(*) from XS_OutDepot_D where id=? and FJE=?", {bill->lines().value("id"), amount}) == 1;
    }

    std::shared_ptr<Promotions> promotions;
    std::unique_ptr<CheckoutBill> bill;
};

TEST_P(LineAmountRoundingTest, EveryWayOfPricingALineStoresItsAmountRoundedOnce)
{
    struct Case
    {
        const char *name;
        const char *retail;
        std::function<void(CheckoutBill &)> steps; // after the line was entered
        const char *amount;
        bool weighed = false;
    };
    // Worked amounts: 1.5091 × 75.489 = 113.92044…, which rounds to 113.9204; 3 × 3.333333 =
    // 9.999999, which rounds to 10. Line discount 99 then 100 returns the line to full price,
    // giving 113.9204 again. The special price gives 5 + 2 × 7 = 19 at 19/3 = 6.333333 each, whose
    // product 18.999999 rounds to 19.
    const Case cases[] = {
        {"a weighed line: 1.5091 kg at 75.489", "75.489", [](CheckoutBill &) {}, "113.9204", true},
        {"a quantity typed: 3 at 3.333333", "3.333333", [](CheckoutBill &b) { b.setQuantity("3"); }, "10"},
        {"a price typed: 3 at 3.333333", "5", [](CheckoutBill &b) { b.setQuantity("3"); b.setPrice("3.333333"); }, "10"},
        {"a line discount: 1.5091 at 100% of 75.489", "75.489",
         [](CheckoutBill &b) { b.setQuantity("1.5091"); b.SetLineDiscount("99"); b.SetLineDiscount("100"); }, "113.9204"},
        {"a special price for 1 of 3: 5 + 2 x 7 at 6.333333", "7",
         [](CheckoutBill &b) { b.setQuantity("3"); b.applyPromotion(); }, "19"},
    };
    int n = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets its own goods, G1 to G5, so the special price set up for one case touches
        // no other.
        const QString code = QStringLiteral("G%1").arg(++n);
        addStockGoods(code, c.retail, c.weighed);
        if (QString::fromUtf8(c.name).startsWith("a special price"))
            addSpecialPrice(code, "5", "1");
        // The scale stub answers 1.5091, the quantity the weighed case expects.
        bill->weigh = [](const QString &, const QString &) { return std::optional<QString>("1.5091"); };
        bill->SetXSD();
        enter(code);
        c.steps(*bill);
        EXPECT_EQ(bill->lines().text("FJE"), c.amount);
        EXPECT_TRUE(storedExactly(c.amount));
        // The header total matching the one line's amount shows that each case is on a bill of its
        // own, started by SetXSD.
        EXPECT_EQ(bill->header().decimal("FJE"), *Decimal::parse(QString::fromLatin1(c.amount)));
    }
}

// The settled bill posts the line's amount as stored: the journal and the receivable say 19 on
// both engines.
TEST_P(LineAmountRoundingTest, ASettledSpecialPriceBillPostsTheRoundedAmount)
{
    addStockGoods("G1", "7");
    addSpecialPrice("G1", "5", "1");
    bill->SetXSD();
    enter("G1");
    bill->setQuantity("3");
    bill->applyPromotion();
    // The unit price is kept as 19/3 to six places, while the amount stays 19.
    ASSERT_EQ(bill->lines().text("FDJ"), "6.333333");

    SettlementRequest request;
    request.number = bill->billNo();
    // Every settlement amount is the header total, 19.
    request.amounts.receivable = request.amounts.due = request.amounts.cash = request.amounts.tendered =
        bill->header().decimal("FJE");
    SettlementContext context;
    context.period = session.CurQiJian;
    context.operatorName = session.CurOperName;
    ASSERT_EQ(TillSettlement(data->ADOConn(), data->ADOConn_PS(), context).run(request).result,
              TillSettlement::Result::Settled);
    // The journal posts the goods going out as -19, and the receivable records 19.
    EXPECT_EQ(count("select count(*) from JXCMX where Fincode='G1' and FJE=-19"), 1);
    EXPECT_EQ(count("select count(*) from ShouKuan where FDH=? and FGroup='应收' and FJE=19", {request.number}), 1);
}

INSTANTIATE_DB_TEST_SUITE(LineAmountRoundingTest);
