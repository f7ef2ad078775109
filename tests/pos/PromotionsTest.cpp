/*
 * Tests how promotion schemes kept in CuXiao and CuXiao_D price a checkout line, once for each
 * database the suite is instantiated for. The fixture builds a CheckoutBill joined to a Promotions
 * object whose clock is replaced. The server's date, combined with a time of day the test chooses,
 * therefore decides which scheme is active. Helpers insert schemes, goods rows, goods and cards,
 * enter lines as the checkout does, and settle bills through TillSettlement, so that settled sales
 * count toward quantity limits. Checks read the current line as quantity, list price, rate, unit
 * price and amount.
 */
#include "CheckoutFixture.h"

#include "common/db/ServerClock.h"
#include "common/db/SqlDates.h"
#include "pos/core/CheckoutBill.h"
#include "pos/core/Promotions.h"
#include "pos/core/TillSettlement.h"

#include <QDateTime>
#include <gtest/gtest.h>
#include <vector>

// The promotions the back office keeps, applied by the till's bill line by line on the server's
// clock: which scheme is active, how it prices a line, and what counts against its limits.
class PromotionsTest : public CheckoutTest
{
protected:
    // Every promotion goods costs 8, so a rate of 90 gives 7.2, and a special price of 5 shows as
    // rate 62.5 (5 / 8 × 100).
    static inline const QString ListPrice = QStringLiteral("8");
    static inline const QString GoldCard = QStringLiteral("8001");  // card type 01
    static inline const QString SilverCard = QStringLiteral("8002"); // card type 02

    void SetUp() override
    {
        CheckoutTest::SetUp();
        // A skipped base fixture leaves nothing to build on, so the rest of the setup must not
        // run.
        if (IsSkipped())
            return;
        today = serverNow(db()).date();
        // The clock lambda reads today and at on each call, so a case only assigns at before
        // entering its lines.
        promotions = std::make_shared<Promotions>(data->ADOConn());
        // The server's day at a time of day the test chooses; the till's clock plays no part.
        promotions->serverClock = [this] { return QDateTime(today, at); };
        bill = std::make_unique<CheckoutBill>(*data, settings);
        plugInPromotions(*bill, promotions);
        ASSERT_TRUE(bill->readDefaultClient());
        Sql::exec(db(), "insert into ICCardType(FTypeNo, FTypeName, FZK) values ('01', '金卡', 100), ('02', '银卡', 100)");
        for (const auto &[card, type] : {std::pair(GoldCard, "01"), std::pair(SilverCard, "02")}) {
            // Each card is created first and then given its type, which the card-type targets of
            // special prices match against.
            addCard({card});
            Sql::exec(db(), "update ICCardMsg set CardTypeNo=? where CardNo=?", {type, card});
        }
    }
    void TearDown() override
    {
        // Released before the base teardown, because both were built from the data object the base
        // fixture owns.
        bill.reset();
        promotions.reset();
        CheckoutTest::TearDown();
    }

    // The defaults give an enabled store-wide discount of 90 at priority 1, valid all day from
    // five days before the server's date to five days after. A case therefore names only what it
    // changes.
    struct Scheme
    {
        const char *number;
        const char *type = "全场折扣";
        const char *rateOrTarget = "90"; // ZKL of a discount, FDuiXiang of a special price
        QVariant priority = 1;
        const char *from = "00:00:00";
        const char *to = "23:59:59";
        int firstDay = -5; // days from the server's date
        int lastDay = 5;
        bool enabled = true;
        bool onToday = true; // valid on the server's weekday
    };
    // A goods row of a special price, for the goods of the case.
    struct Item
    {
        const char *scheme;
        const char *kind = "不限量";
        const char *limit = "0";
        const char *special = "5";
    };

    void addScheme(const Scheme &s)
    {
        // The rate goes to ZKL only for a store-wide discount. Otherwise the same field fills
        // FDuiXiang, the special price's target. An empty rate is stored as NULL.
        const bool discount = QString::fromUtf8(s.type) == Promotions::StoreWide;
        const QString rate = discount ? QString::fromUtf8(s.rateOrTarget) : QString();
        QVariantList week;
        // Every weekday flag is 1 except the server's weekday, which takes onToday. On a Wednesday
        // (dayOfWeek 3) with onToday false, sWeek3 holds 0.
        for (int day = 1; day <= 7; ++day)
            week << ((day == today.dayOfWeek()) ? int(s.onToday) : 1);
        Sql::exec(db(),
                  "insert into CuXiao(CXBH, CXType, CXName, ZKL, YXJiBie, sDate, eDate, sTime, eTime, "
                  "sWeek1, sWeek2, sWeek3, sWeek4, sWeek5, sWeek6, sWeek7, isQY, FDuiXiang) "
                  "values (?, ?, '促销', ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
                  QVariantList{s.number, s.type, rate.isEmpty() ? QVariant() : QVariant(rate), s.priority,
                               SqlDates::dateText(today.addDays(s.firstDay)), SqlDates::dateText(today.addDays(s.lastDay)),
                               s.from, s.to}
                      + week + QVariantList{int(s.enabled), discount ? QVariant() : QVariant(s.rateOrTarget)});
    }
    void addItem(const QString &goods, const Item &item)
    {
        Sql::exec(db(), "insert into CuXiao_D(CXBH, Fincode, FTeJia, FXLFangShi, FXL_GSL) values (?, ?, ?, ?, ?)",
                  {item.scheme, goods, item.special, item.kind, item.limit});
    }
    // A flag other than the default makes goods that a store-wide discount passes over.
    void addPromotionGoods(const QString &code, const QString &discountFlag = QStringLiteral("启用"))
    {
        Goods goods{code, ListPrice};
        goods.discountFlag = discountFlag;
        addGoods(goods);
    }

    // A line entered as the checkout enters it (line, rule, promotion), then its quantity
    // changed and priced again.
    void enter(const QString &goods, const QString &quantity)
    {
        // Adding the line, applying the line rule and applying the promotion happen as one entry.
        // A later quantity is then set and priced again, so limits see the final quantity.
        bill->asOneEntry([&] {
            ASSERT_EQ(bill->AddGoodsLine(goods), CheckoutBill::Entry::Added);
            bill->ApplyDiscount();
            bill->applyPromotion();
        });
        if (quantity != QLatin1String("1")) {
            bill->setQuantity(quantity);
            bill->applyPromotion();
        }
    }
    void attach(const QString &card)
    {
        ASSERT_EQ(bill->ReadMemberCard(card, {}).kind, MemberCardCheck::Outcome::Kind::Accepted);
    }

    // A bill of one line, settled through the till's settlement unless it is to stay open.
    QString sell(const QString &goods, const QString &quantity, const QString &card = {}, bool isReturn = false,
                 bool settle = true)
    {
        // The bill kind is chosen first. The card is then attached before any line, so the entered
        // line is priced for that card.
        isReturn ? bill->SetTHD() : bill->SetXSD();
        if (!card.isEmpty())
            attach(card);
        enter(goods, quantity);
        // A bill left open keeps its number but is never settled, so no sold quantity counts it.
        return settle ? settleBill(isReturn) : bill->billNo();
    }
    // Settles the current bill in cash with no change. Every amount equals the stored FJE, which
    // is why writeTotal must run first.
    QString settleBill(bool isReturn = false)
    {
        bill->writeTotal(); // as the payment dialog stores it before the settlement
        const Decimal total = bill->header().decimal("FJE");
        SettlementRequest request;
        request.number = bill->billNo();
        request.isReturn = isReturn;
        // Receivable, due, cash and tendered all equal the total, so nothing is left over as
        // change.
        request.amounts.receivable = request.amounts.due = request.amounts.cash = request.amounts.tendered = total;
        request.card = bill->attachedCard();
        SettlementContext context;
        context.period = session.CurQiJian;
        context.operatorName = session.CurOperName;
        EXPECT_EQ(TillSettlement(data->ADOConn(), data->ADOConn_PS(), context).run(request).result,
                  TillSettlement::Result::Settled);
        return request.number;
    }
    void dateBill(const QString &number, int days)
    {
        // Moves a settled bill's date relative to the server's day, placing its sale inside or
        // outside a scheme's days.
        Sql::exec(db(), "update XS_OutDepot_M set FDate=? where DH=?", {SqlDates::dateText(today.addDays(days)), number});
    }

    // FSL|FYSDJ|FZK|FDJ|FJE of the current line.
    QString line() const
    {
        // Reads whichever line the dataset is positioned on, normally the one just entered.
        const DataSet &l = bill->lines();
        return QStringList{l.text("FSL"), l.text("FYSDJ"), l.text("FZK"), l.text("FDJ"), l.text("FJE")}.join('|');
    }
    // The bill's amount is the sum of its lines, as stored.
    void expectBillAmount()
    {
        EXPECT_EQ(bill->header().decimal("FJE"),
                  Decimal::fromVariant(Sql::scalar(db(), "select sum(FJE) from XS_OutDepot_D where DH=?", {bill->billNo()})));
    }

    QDate today;
    // 10:00 falls inside the default all-day window of every scheme.
    QTime at{10, 0};
    std::shared_ptr<Promotions> promotions;
    std::unique_ptr<CheckoutBill> bill;
};

TEST_P(PromotionsTest, TheActiveSchemeOfTheServersMomentPricesTheLine)
{
    struct Case
    {
        const char *name;
        std::vector<Scheme> schemes;
        std::vector<Item> items; // rows of the case's goods
        const char *expected;     // FSL|FYSDJ|FZK|FDJ|FJE of the line
        const char *quantity = "1";
        const char *card = "";
        QTime at = QTime(10, 0);
        const char *onBill = ""; // quantity of the goods already on the bill
        const char *discountFlag = "启用";
    };
    // No promotion applied: one unit at list price 8 and rate 100.
    const char *unchanged = "1|8|100|8|8";
    // "limit 10, 8 on the bill, 5 more" sells 2 at 5 and 3 at 8, giving 10 + 24 = 34, unit 6.8,
    // rate 85. "the winner without the goods hides the other" works because CX001 ranks first but
    // has no goods row, so the line keeps its list price.
    const Case cases[] = {
        {"lower priority wins", {{"CX001", "全场折扣", "90", 2}, {"CX002", "全场折扣", "80", 1}}, {}, "1|8|80|6.4|6.4"},
        {"equal priority: lower number", {{"CX002", "全场折扣", "80", 1}, {"CX001", "全场折扣", "90", 1}}, {}, "1|8|90|7.2|7.2"},
        {"empty priority first", {{"CX001", "全场折扣", "90", 1}, {"CX002", "全场折扣", "80", QVariant()}}, {}, "1|8|80|6.4|6.4"},
        {"the winner without the goods hides the other",
         {{"CX001", "特价促销", "全部客户", 1}, {"CX002", "全场折扣", "80", 2}}, {}, unchanged},
        {"09:00-12:00 at 11:59", {{"CX001", "全场折扣", "90", 1, "09:00:00", "12:00:00"}}, {},
         "1|8|90|7.2|7.2", "1", "", QTime(11, 59)},
        {"09:00-12:00 at 12:01", {{"CX001", "全场折扣", "90", 1, "09:00:00", "12:00:00"}}, {}, unchanged, "1", "", QTime(12, 1)},
        {"09:00-12:00 at 08:59", {{"CX001", "全场折扣", "90", 1, "09:00:00", "12:00:00"}}, {}, unchanged, "1", "", QTime(8, 59)},
        {"not on the server's weekday", {{.number = "CX001", .onToday = false}}, {}, unchanged},
        {"ended yesterday", {{.number = "CX001", .firstDay = -3, .lastDay = -1}}, {}, unchanged},
        {"starts tomorrow", {{.number = "CX001", .firstDay = 1, .lastDay = 3}}, {}, unchanged},
        {"first and last day today", {{.number = "CX001", .firstDay = 0, .lastDay = 0}}, {}, "1|8|90|7.2|7.2"},
        {"disabled", {{.number = "CX001", .enabled = false}}, {}, unchanged},
        {"store-wide on goods that admit no discount", {{"CX001"}}, {}, unchanged, "1", "", QTime(10, 0), "", "禁用"},
        {"store-wide without a rate", {{"CX001", "全场折扣", ""}}, {}, "1|8|100|8|8"},
        // A rate no discount has, stored by an older back office or by hand, is passed over.
        {"store-wide rate below 0", {{"CX001", "全场折扣", "-50"}}, {}, unchanged},
        {"store-wide rate 0", {{"CX001", "全场折扣", "0"}}, {}, unchanged},
        {"store-wide rate above 100", {{"CX001", "全场折扣", "150"}}, {}, unchanged},
        {"store-wide rate 100", {{"CX001", "全场折扣", "100"}}, {}, unchanged},
        // So is a special price no till sells at: 100 and a special of -5 would settle at 95.
        {"special price below 0", {{"CX001", "特价促销", "全部客户"}}, {{"CX001", "不限量", "0", "-5"}}, unchanged},
        {"special price of a hundred million", {{"CX001", "特价促销", "全部客户"}}, {{"CX001", "不限量", "0", "100000000"}},
         unchanged},
        {"special price 0", {{"CX001", "特价促销", "全部客户"}}, {{"CX001", "不限量", "0", "0"}}, "1|8|0|0|0"},
        // Times of day compare as times, also as stored without a leading zero.
        {"9:05-12:00 at 10:00", {{"CX001", "全场折扣", "90", 1, "9:05", "12:00:00"}}, {}, "1|8|90|7.2|7.2", "1", "",
         QTime(10, 0)},
        {"9:05-12:00 at 09:00", {{"CX001", "全场折扣", "90", 1, "9:05", "12:00:00"}}, {}, unchanged, "1", "", QTime(9, 0)},
        {"08:00-9:30 at 10:00", {{"CX001", "全场折扣", "90", 1, "08:00:00", "9:30"}}, {}, unchanged, "1", "", QTime(10, 0)},
        {"store-wide on a quantity", {{"CX001"}}, {}, "3|8|90|7.2|21.6", "3"},
        {"special for everybody", {{"CX001", "特价促销", "全部客户"}}, {{"CX001"}}, "1|8|62.5|5|5"},
        {"special for members without a card", {{"CX001", "特价促销", "全部会员"}}, {{"CX001"}}, unchanged},
        {"special for members with a card", {{"CX001", "特价促销", "全部会员"}}, {{"CX001", "每日限量", "10"}},
         "1|8|62.5|5|5", "1", "8002"},
        {"card type 01, card 02, limited", {{"CX001", "特价促销", "01|金卡"}}, {{"CX001", "每日限量", "10"}},
         unchanged, "1", "8002"},
        {"card type 01, card 02, unlimited", {{"CX001", "特价促销", "01|金卡"}}, {{"CX001", "不限量"}},
         "1|8|62.5|5|5", "1", "8002"},
        {"card type 01, card 01, limited", {{"CX001", "特价促销", "01|金卡"}}, {{"CX001", "期间限量", "10"}},
         "1|8|62.5|5|5", "1", "8001"},
        {"card type 01 without a card", {{"CX001", "特价促销", "01|金卡"}}, {{"CX001", "不限量"}}, unchanged},
        {"limit 10, 8 on the bill, 5 more", {{"CX001", "特价促销", "全部客户"}}, {{"CX001", "每单限量", "10"}},
         "5|8|85|6.8|34", "5", "", QTime(10, 0), "8"},
        {"limit 10, 10 on the bill", {{"CX001", "特价促销", "全部客户"}}, {{"CX001", "每单限量", "10"}},
         "5|8|100|8|40", "5", "", QTime(10, 0), "10"},
        {"limit 10, 5 on the bill, 5 more", {{"CX001", "特价促销", "全部客户"}}, {{"CX001", "每单限量", "10"}},
         "5|8|62.5|5|25", "5", "", QTime(10, 0), "5"},
        {"another target counts nothing sold", {{"CX001", "特价促销", "散客"}}, {{"CX001", "每单限量", "2"}},
         "5|8|85|6.8|34", "5", "8001", QTime(10, 0), "8"},
        {"an unknown limit kind", {{"CX001", "特价促销", "全部客户"}}, {{"CX001", "限购"}}, unchanged},
        {"an unknown scheme kind", {{"CX001", "买赠", "全部客户"}}, {{"CX001"}}, unchanged},
    };
    // Each case gets fresh goods G1, G2 and so on, so lines of earlier cases never share goods
    // with this one.
    int n = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Sql::exec(db(), "delete from CuXiao_D");
        Sql::exec(db(), "delete from CuXiao");
        const QString goods = QStringLiteral("G%1").arg(++n);
        addPromotionGoods(goods, QString::fromUtf8(c.discountFlag));
        for (const Scheme &s : c.schemes)
            addScheme(s);
        for (const Item &item : c.items)
            addItem(goods, item);
        // Set before any entry, since the clock is read when the line is priced.
        at = c.at;
        bill->SetXSD();
        // An empty C string means no card and no prior quantity.
        if (*c.card)
            attach(QString::fromUtf8(c.card));
        if (*c.onBill)
            enter(goods, QString::fromUtf8(c.onBill));
        enter(goods, QString::fromUtf8(c.quantity));
        EXPECT_EQ(line(), c.expected);
        expectBillAmount();
    }
}

// Days compare as dates, also as an older back office or an import stored them: without leading
// zeros, or with a time of day.
TEST_P(PromotionsTest, DaysCompareAsDatesWhateverTheirStoredForm)
{
    // Each case rewrites only the dates of this single default scheme. A first day given at
    // midnight today still counts as today.
    addPromotionGoods("G1");
    addScheme({"CX001"});
    struct Case
    {
        const char *name;
        QString first, last;
        const char *expected;
    };
    const QDate yesterday = today.addDays(-1);
    const QDate tomorrow = today.addDays(1);
    const Case cases[] = {
        {"unpadded, around today", yesterday.toString("yyyy-M-d"), tomorrow.toString("yyyy-M-d"), "1|8|90|7.2|7.2"},
        {"with a time, first day today", today.toString("yyyy-MM-dd 00:00:00"), tomorrow.toString("yyyy-MM-dd 00:00:00"),
         "1|8|90|7.2|7.2"},
        {"unpadded, ended yesterday", yesterday.addDays(-3).toString("yyyy-M-d"), yesterday.toString("yyyy-M-d"), "1|8|100|8|8"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // PostgreSQL keeps them as dates whatever the text; SQLite keeps the text.
        Sql::exec(db(), "update CuXiao set sDate=?, eDate=?", {c.first, c.last});
        bill->SetXSD();
        enter("G1", "1");
        EXPECT_EQ(line(), c.expected);
    }
}

// An entry reads the scheme along with its goods; any later pricing of the line, and a line
// whose goods were weighed meanwhile, see the scheme as it is then.
TEST_P(PromotionsTest, ASchemeReadWithTheGoodsPricesOnlyTheLineEnteredStraightAway)
{
    // G2 is marked weighed, so its entry goes through the weigh hook.
    addPromotionGoods("G1");
    addPromotionGoods("G2");
    Sql::exec(db(), "update Goods set isJZ=1 where FIncode='G2'");
    addScheme({"CX001", "全场折扣", "90"});
    bill->SetXSD();
    enter("G1", "1");
    EXPECT_EQ(line(), "1|8|90|7.2|7.2");

    // Pricing the quantity change reads the scheme again and takes 80: 2 × 6.4 = 12.8.
    Sql::run(db(), "update CuXiao set ZKL=80");
    bill->setQuantity("2");
    bill->applyPromotion();
    EXPECT_EQ(line(), "2|8|80|6.4|12.8");

    // The hook changes the rate while the weighed goods is entered and returns weight 1. The line
    // then gets 70 (8 × 0.7 = 5.6), so for weighed goods the scheme is read after weighing.
    bill->weigh = [&](const QString &, const QString &) {
        Sql::run(db(), "update CuXiao set ZKL=70");
        return std::optional<QString>("1");
    };
    enter("G2", "1");
    EXPECT_EQ(line(), "1|8|70|5.6|5.6");
    expectBillAmount();
}

TEST_P(PromotionsTest, SoldQuantitiesCountTheBillAndTheSettledSalesTheLimitNames)
{
    // Settled G1 sales are 2 with the gold card, 3 with silver, 4 with no card, 5 with gold dated
    // three days back and 6 with gold dated ten days back. G2 has 7 with gold, and an open bill
    // holds 8.
    const QString card = GoldCard;
    addPromotionGoods("G1");
    addPromotionGoods("G2");
    sell("G1", "2", card);
    sell("G1", "3", SilverCard);
    sell("G1", "4");
    dateBill(sell("G1", "5", card), -3);  // within the scheme's days
    dateBill(sell("G1", "6", card), -10); // before them
    sell("G2", "7", card);                 // other goods
    sell("G1", "8", card, false, false);   // not settled
    bill->SetXSD();
    attach(card);
    enter("G1", "1");
    enter("G1", "9"); // the line asked about counts not itself
    // The query names the line of 9, so the current bill counts only its other line of 1.
    const QVariant lineId = bill->lines().value("id");
    const QString billNo = bill->billNo();

    struct Case
    {
        QString kind;
        bool withCard;
        const char *sold;
    };
    const Case cases[] = {
        {Promotions::PerDay, false, "10"},   // 1 on the bill + 2 + 3 + 4 today
        {Promotions::PerDay, true, "3"},     // 1 + the card's 2
        {Promotions::PerBill, false, "1"},
        {Promotions::PerBill, true, "1"},
        {Promotions::PerPeriod, false, "15"}, // 1 + 2 + 3 + 4 + 5
        {Promotions::PerPeriod, true, "8"},   // 1 + 2 + 5
    };
    for (const Case &c : cases) {
        // The period runs from five days back to today. The sale dated ten days back falls before
        // it.
        Promotions::SoldCondition condition{c.kind, today, today.addDays(-5), today, std::nullopt};
        if (c.withCard)
            condition.card = card;
        EXPECT_EQ(promotions->PromotionSoldQty(lineId, "G1", condition, billNo).toString(), c.sold)
            << c.kind.toStdString() << " " << c.withCard;
    }
}

TEST_P(PromotionsTest, ADailyLimitCountsTheServersDayOfSalesAndReturns)
{
    addPromotionGoods("G1");
    addScheme({"CX001", "特价促销", "全部客户"});
    addItem("G1", {"CX001", "每日限量", "10"});

    // The till's clock said yesterday when the bill was opened; it is dated by the server's day.
    bill->SetXSD();
    // The header is dated a day early and posted before entry, yet the check below finds the
    // settled bill dated by the server's day.
    bill->header().setValue("FDate", SqlDates::dateText(today.addDays(-1)));
    ASSERT_TRUE(bill->header().post());
    enter("G1", "8");
    EXPECT_EQ(line(), "8|8|62.5|5|40");
    const QString first = settleBill();
    EXPECT_EQ(SqlDates::toDate(Sql::scalar(db(), "select FDate from XS_OutDepot_M where DH=?", {first})), today);

    struct Step
    {
        const char *name;
        std::function<void()> before;
        const char *expected; // a new line of 5 on an open bill
    };
    // Steps build on one another. After 8 are sold, 2 remain at 5 and 3 go at 8 (10 + 24 = 34). A
    // return of 3 brings the count to 7, leaving 3 at 5 and 2 at 8 (15 + 16 = 31).
    const Step steps[] = {
        {"8 sold", [] {}, "5|8|85|6.8|34"},
        {"open bills count not", [] {}, "5|8|85|6.8|34"},
        {"10 sold", [&] { sell("G1", "2"); }, "5|8|100|8|40"},
        {"3 returned", [&] { sell("G1", "3", {}, true); }, "5|8|77.5|6.2|31"},
        {"yesterday's sales count not", [&] { dateBill(sell("G1", "3"), -1); }, "5|8|77.5|6.2|31"},
    };
    for (const Step &step : steps) {
        SCOPED_TRACE(step.name);
        step.before();
        // A new bill each step leaves the previous step's line of 5 open and unsettled.
        bill->SetXSD();
        enter("G1", "5");
        EXPECT_EQ(line(), step.expected);
        expectBillAmount();
    }
}

TEST_P(PromotionsTest, AnAttachedCardPricesEveryLineAgain)
{
    addPromotionGoods("G1");
    addPromotionGoods("G2");
    // Without a card nothing applies, since the scheme targets card type 01: 2 × 8 + 8 = 24.
    addScheme({"CX001", "特价促销", "01|金卡"});
    addItem("G1", {"CX001", "每单限量", "3"});
    addItem("G2", {"CX001", "不限量", "0", "6"});
    bill->SetXSD();
    enter("G1", "2");
    enter("G2", "1");
    EXPECT_EQ(bill->header().text("FJE"), "24");
    attach(GoldCard);
    // Attaching the gold card repriced both lines. G1 gives 2 × 5 = 10 within its limit of 3, and
    // G2 at 6 gives rate 75, for a total of 16.
    bill->lines().first();
    EXPECT_EQ(line(), "2|8|62.5|5|10");
    bill->lines().last();
    EXPECT_EQ(line(), "1|8|75|6|6");
    expectBillAmount();
    EXPECT_EQ(bill->header().text("FJE"), "16");
}

TEST_P(PromotionsTest, APriceTheLineRuleRefusesLeavesTheLineAsItWas)
{
    // This setting makes the line rule refuse a price below FJQJ, which is set to 6 here.
    settings.setText("XS_DChengBen", "启用");
    addPromotionGoods("G1");
    Sql::exec(db(), "update Goods set FJQJ=6 where FIncode='G1'");
    addScheme({"CX001", "特价促销", "全部客户"});
    addItem("G1", {"CX001"}); // 5, below the cost of 6
    bill->SetXSD();
    enter("G1", "1");
    // The refusal raises one prompt, and the line, its stored row and the bill total all stay at
    // list price 8.
    EXPECT_EQ(prompt.texts(), QStringList{"售价低于成本，不能出库！"});
    EXPECT_EQ(line(), "1|8|100|8|8");
    EXPECT_FALSE(bill->lines().isEditing());
    EXPECT_EQ(Decimal::fromVariant(Sql::scalar(db(), "select FDJ from XS_OutDepot_D where DH=?", {bill->billNo()})).toString(), "8");
    expectBillAmount();
}

// Runs every test above once for each database the macro instantiates the suite for.
INSTANTIATE_DB_TEST_SUITE(PromotionsTest);
