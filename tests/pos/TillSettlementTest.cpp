/*
 * Exercises TillSettlement end to end against the fixture's database. Each test seeds goods, a
 * member card, counts and bills through fixture helpers, builds a SettlementRequest, settles it,
 * then reads the bill head, stock, the JXCMX journal, the ShouKuan ledger, ICChuZhi stored value
 * and ICJiFen points back with SQL. Settling through a fresh TillSettlement under a
 * RecordingPrompt yields only a Result and exposes the prompts shown; the fixture's settle()
 * yields an Outcome carrying the result and its messages. Refusal cases check that the bill stays
 * open and that no money, stock or card row appears. The fixture's context and the cards' copied
 * balances carry over from one case to the next.
 */
#include "SettlementFixture.h"

#include "tests/support/RecordingPrompt.h"

#include <gtest/gtest.h>

namespace {
// Sale bill number reused by several tests; every test starts on a fresh fixture, so it cannot
// collide across tests.
const QString Bill = QStringLiteral("XS-101-20240300001");
const QString ReturnBill = QStringLiteral("XT-101-20240300001");
} // namespace

// Line totals are 2×30 = 60 for A1 and 1×40 = 40 for A2, so 100 is due; 120 cash less 20 change
// nets to 100.
TEST_P(SettlementTest, ACashSalePostsStockJournalBillAndLedgerAndSaysSoAfterwards)
{
    addGoods("A1", "0101", "2", "10");
    addGoods("A2", "0102", "3", "10");
    // addBill returns the bill's total, and request() turns it into the amounts the settlement
    // expects; here that total is 100.
    const Decimal total = addBill(Bill, {{"A1", "0101", "2", "30"}, {"A2", "0102", "1", "40"}});
    SettlementRequest r = request(Bill, total);
    r.amounts.cash = 120;
    r.amounts.tendered = 120;
    r.amounts.change = 20;
    r.memo = QStringLiteral("老顾客");

    RecordingPrompt prompt;
    // Constructed directly, rather than through the fixture's settle(), so the RecordingPrompt can
    // capture what the till shows.
    EXPECT_EQ(TillSettlement(db(), db(), context).settle(r), TillSettlement::Result::Settled);
    ASSERT_EQ(prompt.texts(), QStringList{"收款成功！"});
    // The prompt must come after the transaction has ended, so no dialog waits while the tables
    // are locked.
    EXPECT_FALSE(prompt.messages.first().insideTransaction);

    EXPECT_TRUE(settled(Bill));
    // XJ_JE holds the net cash: 120 handed over less 20 change.
    EXPECT_EQ(text("select XJ_JE from XS_OutDepot_M where DH=?", {Bill}), "100");
    EXPECT_EQ(text("select ZhaoLing from XS_OutDepot_M where DH=?", {Bill}), "20");
    EXPECT_EQ(Sql::scalar(db(), "select FMemo from XS_OutDepot_M where DH=?", {Bill}).toString(), "老顾客");
    // Both goods start with a stock of 10, so 10−2 = 8 and 10−1 = 9.
    EXPECT_EQ(stockOf("A1"), "8");
    EXPECT_EQ(stockOf("A2"), "9");
    // The journal carries minus the quantity and minus the line's amount, at the till's time.
    EXPECT_EQ(text("select FSL from JXCMX where Fincode='A1'"), "-2");
    EXPECT_EQ(text("select FJE from JXCMX where Fincode='A1'"), "-60");
    EXPECT_EQ(Sql::scalar(db(), "select FLB from JXCMX where Fincode='A1'").toString(), "销售");
    EXPECT_EQ(ledgerOf(Bill), (QStringList{"应收 100", "现金 -100"}));
    // Both ledger rows share one memo built from the bill's goods, so exactly the two rows of this
    // sale match.
    EXPECT_EQ(count("select count(*) from ShouKuan where FDanZi='销' and FClientNO=? and FMemo='销：商品A2等'", {Client}), 2);
}

// The rows of the ledger follow the tenders actually taken: the receivable is the line total and
// the discount one row of its own, so a bill paid in full nets to zero.
TEST_P(SettlementTest, LedgerRowsFollowTheTendersGiven)
{
    // One bill of 100 per case, with the tenders given as strings so they can be parsed into
    // Decimal exactly.
    struct Case
    {
        const char *name;
        bool isReturn;
        const char *discount, *cash, *storedValue, *bankCard, *voucher, *other, *change;
        QStringList rows;
    };
    const QList<Case> cases = {
        {"cash and stored value", false, "0", "50", "50", "0", "0", "0", "0", {"应收 100", "现金 -50", "储值卡 -50"}},
        {"change from cash", false, "0", "120", "0", "0", "0", "0", "20", {"应收 100", "现金 -100"}},
        {"discount", false, "10", "90", "0", "0", "0", "0", "0", {"应收 100", "现金 -90", "优惠 -10"}},
        {"every tender", false, "5", "10", "20", "30", "15", "20", "0",
         {"应收 100", "现金 -10", "银行卡 -30", "储值卡 -20", "票券 -15", "其它 -20", "优惠 -5"}},
        {"cash return", true, "0", "-100", "0", "0", "0", "0", "0", {"应退 -100", "现金 100"}},
        {"return onto the card and a bank card", true, "0", "0", "-60", "-40", "0", "0", "0",
         {"应退 -100", "银行卡 40", "储值卡 60"}},
    };
    // A stock of 1000 leaves every sale in the loop far from going negative.
    addGoods("A1", "0101", "2", "1000");
    const AttachedCard card = addCard("500");
    int n = 0;
    for (const Case &c : cases) {
        // The case counter gives each bill its own number, XS- for sales and XT- for returns.
        const QString number = QStringLiteral("%1-101-2024030%2").arg(c.isReturn ? "XT" : "XS").arg(++n);
        // A return is one line of quantity −1 at 100, so its total, and every tender in it, is
        // negative.
        const Decimal total = addBill(number, {{"A1", "0101", c.isReturn ? "-1" : "1", "100"}}, c.isReturn);
        SettlementRequest r = request(number, total, c.isReturn);
        PaymentAmounts &a = r.amounts;
        a.discount = *Decimal::parse(QString::fromUtf8(c.discount));
        // For the discount case: receivable 100 less discount 10 gives 90 due, which the 90 in
        // cash pays exactly.
        a.due = a.receivable - a.discount;
        a.cash = *Decimal::parse(QString::fromUtf8(c.cash));
        a.storedValue = *Decimal::parse(QString::fromUtf8(c.storedValue));
        a.bankCard = *Decimal::parse(QString::fromUtf8(c.bankCard));
        a.voucher = *Decimal::parse(QString::fromUtf8(c.voucher));
        a.other = *Decimal::parse(QString::fromUtf8(c.other));
        a.change = *Decimal::parse(QString::fromUtf8(c.change));
        // For "every tender", 10+20+30+15+20 = 95 tendered plus the discount of 5 covers the 100
        // receivable.
        a.tendered = a.cash + a.storedValue + a.bankCard + a.voucher + a.other;
        r.card = card;
        // The copied card still holds the 500 it was issued with, while earlier cases have already
        // drawn on or credited it (500−50 after the first). Reloading the balance from the
        // database keeps the stored-value check in step with the card.
        r.card->storedValue = *Decimal::parse(storedValue());
        const TillSettlement::Outcome outcome = settle(r);
        EXPECT_EQ(outcome.result, TillSettlement::Result::Settled) << c.name << " " << outcome.messages.join(' ').toStdString();
        EXPECT_EQ(ledgerOf(number), c.rows) << c.name;
        // The receivable row balances the tender and discount rows, e.g. 100 − 50 − 50 = 0, for
        // sales and returns alike.
        EXPECT_EQ(text("select sum(FJE) from ShouKuan where FDH=?", {number}), "0") << c.name;
    }
}

// The card starts at 80 stored value and the bill at 100, paid half in cash and half from the
// card.
TEST_P(SettlementTest, StoredValueIsTakenFromTheCardAndARefundCreditsIt)
{
    addGoods("A1", "0101", "2", "10");
    AttachedCard card = addCard("80");
    const Decimal total = addBill(Bill, {{"A1", "0101", "1", "100"}});
    SettlementRequest r = request(Bill, total);
    r.card = card;
    r.amounts.cash = 50;
    r.amounts.storedValue = 50;
    ASSERT_EQ(settle(r).result, TillSettlement::Result::Settled);
    // 80 − 50 = 30 left on the card.
    EXPECT_EQ(storedValue(), "30");
    // The card's stored-value journal records the draw as a negative amount against this bill and
    // card.
    EXPECT_EQ(text("select FCZ_JinE from ICChuZhi where DH=? and FType='POS消费' and FCardNo=?", {Bill, CardNo}), "-50");
    EXPECT_EQ(Sql::scalar(db(), "select FCardNo from XS_OutDepot_M where DH=?", {Bill}).toString(), CardNo);

    // The return is one unit at 20, so its total is −20.
    const Decimal back = addBill(ReturnBill, {{"A1", "0101", "-1", "20"}}, true);
    SettlementRequest refund = request(ReturnBill, back, true);
    refund.card = card;
    // The AttachedCard copy still says 80, so the post-sale balance of 30 is set by hand before
    // the refund.
    refund.card->storedValue = 30;
    refund.amounts.cash = 0;
    refund.amounts.storedValue = -20;
    // A refund's tenders are negative: −20 onto the card, nothing in cash.
    refund.amounts.tendered = -20;
    ASSERT_EQ(settle(refund).result, TillSettlement::Result::Settled);
    // 30 + 20 = 50; the card is credited with the refunded amount.
    EXPECT_EQ(storedValue(), "50");
    EXPECT_EQ(text("select FCZ_JinE from ICChuZhi where DH=?", {ReturnBill}), "20");
    // Stock was 10, went to 9 on the sale and back to 10 with the returned unit.
    EXPECT_EQ(stockOf("A1"), "10");
}

// Each case settles a bill of 95 on a card holding 100 points, under one points rule, one
// per-money rate, one rounding setting and the card's points flag.
TEST_P(SettlementTest, PointsFollowTheRuleTheRoundingAndTheCard)
{
    struct Case
    {
        const char *rule, *perMoney, *rounding, *pointsFlag;
        // A null expected value means the settlement must neither change the card's points nor
        // write an ICJiFen row.
        const char *expected; // nullptr: no points at all
    };
    // 95 × 0.1 = 9.5; with 取整 that becomes 9, without it 9.5 is kept. Either 禁用 on the card or a
    // rule other than 自动计算 gives no points.
    const Case cases[] = {
        {"自动计算", "0.1", "取整", "启用", "9"},
        {"自动计算", "0.1", "不取整", "启用", "9.5"},
        {"自动计算", "", "", "启用", "9.5"}, // empty: 0.1 per unit, no rounding
        {"自动计算", "0.1", "取整", "禁用", nullptr},
        {"不积分", "0.1", "取整", "启用", nullptr},
    };
    addGoods("A1", "0101", "2", "100");
    for (const Case &c : cases) {
        // Emptying the card table lets addCard issue the same card number again with a fresh 100
        // points and this case's flag.
        Sql::run(db(), "delete from ICCardMsg");
        const AttachedCard card = addCard("0", "100", QString::fromUtf8(c.pointsFlag));
        context.points = {QString::fromUtf8(c.rule), QString::fromUtf8(c.perMoney), QString::fromUtf8(c.rounding)};
        // The bill number is built from the case's settings, so each case gets its own bill.
        const QString number = QStringLiteral("XS-%1").arg(QString::fromUtf8(c.rule) + c.perMoney + c.rounding + c.pointsFlag);
        const Decimal total = addBill(number, {{"A1", "0101", "1", "95"}});
        SettlementRequest r = request(number, total);
        r.card = card;
        ASSERT_EQ(settle(r).result, TillSettlement::Result::Settled);
        const QString label = QString::fromUtf8(c.rule) + ' ' + c.rounding + ' ' + c.pointsFlag;
        if (!c.expected) {
            EXPECT_EQ(points(), "100") << label.toStdString();
            EXPECT_EQ(count("select count(*) from ICJiFen where DH=?", {number}), 0) << label.toStdString();
            continue;
        }
        const QString expected = QString::fromUtf8(c.expected);
        // Points are added to the 100 the card held, e.g. 100 + 9.5 = 109.5.
        EXPECT_EQ(points(), (Decimal(100) + *Decimal::parse(expected)).toString()) << label.toStdString();
        EXPECT_EQ(text("select IC_JiFen from XS_OutDepot_M where DH=?", {number}), expected) << label.toStdString();
        EXPECT_EQ(text("select FJiFen from ICJiFen where DH=? and FType='POS消费'", {number}), expected) << label.toStdString();
        // The ICJiFen row also records the spend the points were earned on, the bill's 95.
        EXPECT_EQ(text("select FXF_JinE from ICJiFen where DH=?", {number}), "95") << label.toStdString();
    }
}

TEST_P(SettlementTest, CountItemsComeOffTheCardAndAReturnGivesThemBack)
{
    // A service with no stock: settling it must write no JXCMX row and leave its stock at 0.
    addGoods("S1", "0201", "0", "0"); // a service: no stock is posted
    addGoods("A1", "0101", "2", "10");
    const AttachedCard card = addCard("0");
    addCounts("S1", "5");
    // S1 is two count-paid units at 10, so 20 comes off by count; A1 at 5 is paid in cash, 25 in
    // all.
    const Decimal total = addBill(Bill, {{"S1", "0201", "2", "10", "计次消费"}, {"A1", "0101", "1", "5"}});
    SettlementRequest r = request(Bill, total);
    r.card = card;
    r.amounts.cash = 5;
    r.amounts.countCard = 20;
    ASSERT_EQ(settle(r).result, TillSettlement::Result::Settled);
    // The card held 5 counts of S1; the sale takes 2, leaving 3.
    EXPECT_EQ(countsOf("S1"), "3");
    EXPECT_EQ(stockOf("S1"), "0");
    EXPECT_EQ(stockOf("A1"), "9");
    // Only A1 is posted to the journal; the count-paid service line writes none.
    EXPECT_EQ(count("select count(*) from JXCMX"), 1);
    // The count payment is a tender row of its own next to cash, and with it the ledger again sums
    // to zero.
    EXPECT_EQ(ledgerOf(Bill), (QStringList{"应收 25", "现金 -5", "计次 -20"}));

    const Decimal back = addBill(ReturnBill, {{"S1", "0201", "-1", "10", "计次消费"}}, true);
    SettlementRequest giveBack = request(ReturnBill, back, true);
    giveBack.card = card;
    giveBack.amounts.cash = 0;
    // Returning one count-paid unit refunds −10 by count, so S1's counts go from 3 to 4.
    giveBack.amounts.countCard = -10;
    giveBack.amounts.tendered = -10;
    ASSERT_EQ(settle(giveBack).result, TillSettlement::Result::Settled);
    EXPECT_EQ(countsOf("S1"), "4");
}

// A failure anywhere inside the settlement leaves the bill open and every balance as it was.
TEST_P(SettlementTest, AFailureInTheMiddleLeavesEverythingAsItWas)
{
    addGoods("S1", "0201", "0", "0");
    addGoods("S2", "0202", "0", "0");
    addGoods("A1", "0101", "2", "10");
    addGoods("A2", "0101", "2", "1");
    // The card holds 100 stored value and 3 points. With one point per unit, a sale that got
    // through would change the points, so an unchanged 3 shows the rollback.
    const AttachedCard card = addCard("100", "3");
    addCounts("S1", "5");
    addCounts("S2", "1");
    // One point per unit with rounding, so any sale that got through would change the card's
    // points.
    context.points = {QStringLiteral("自动计算"), QStringLiteral("1"), QStringLiteral("取整")};
    struct Case
    {
        const char *name;
        QList<BillLine> lines;
        bool isReturn;
        const char *storedValue;
        QStringList said;
    };
    // In the first case S1 and A1 pass before S2 asks 2 counts of the 1 it has. In the second,
    // A2's 2 units against a stock of 1 fail on the last line after 10 of stored value was already
    // taken.
    const QList<Case> cases = {
        {"short counts, named",
         {{"S1", "0201", "2", "10", "计次消费"}, {"A1", "0101", "1", "5"}, {"S2", "0202", "2", "10", "计次消费"}},
         false, "0", {"审核失败！项目：“商品S2” 计次数量不足！"}},
        {"negative stock on the last line",
         {{"S1", "0201", "1", "10", "计次消费"}, {"A1", "0101", "1", "5"}, {"A2", "0101", "2", "5"}},
         false, "10", {"商品“商品A2”为负数！", "审核失败！"}},
    };
    int n = 0;
    for (const Case &c : cases) {
        const QString number = QStringLiteral("X-%1").arg(++n);
        const Decimal total = addBill(number, c.lines, c.isReturn);
        SettlementRequest r = request(number, total, c.isReturn);
        r.card = card;
        r.amounts.storedValue = *Decimal::parse(QString::fromUtf8(c.storedValue));
        // Whatever stored value doesn't cover is paid in cash, so the tenders are never what
        // fails.
        r.amounts.cash = total - r.amounts.storedValue;
        RecordingPrompt prompt;
        // Run under a RecordingPrompt so the messages can be compared with what the case expects
        // the till to say.
        EXPECT_EQ(TillSettlement(db(), db(), context).settle(r), TillSettlement::Result::Failed) << c.name;
        EXPECT_EQ(prompt.texts(), c.said) << c.name;
        EXPECT_FALSE(settled(number)) << c.name;
        EXPECT_EQ(countsOf("S1"), "5") << c.name;
        EXPECT_EQ(countsOf("S2"), "1") << c.name;
        EXPECT_EQ(stockOf("A1"), "10") << c.name;
        EXPECT_EQ(stockOf("A2"), "1") << c.name;
        EXPECT_EQ(storedValue(), "100") << c.name;
        EXPECT_EQ(points(), "3") << c.name;
        // None of the rows written before the failing line may survive, in any of the four tables.
        EXPECT_EQ(count("select count(*) from JXCMX") + count("select count(*) from ShouKuan")
                      + count("select count(*) from ICChuZhi") + count("select count(*) from ICJiFen"),
                  0)
            << c.name;
    }
}

// A return refunds whatever the card holds of the points its sale earned: the points taken back
// stop at zero, the refund goes through.
TEST_P(SettlementTest, AReturnTakesBackOnlyThePointsTheCardStillHolds)
{
    addGoods("A1", "0101", "2", "10");
    // The card holds only 3 points, fewer than the return would take back.
    const AttachedCard card = addCard("100", "3");
    context.points = {QStringLiteral("自动计算"), QStringLiteral("1"), QStringLiteral("取整")};
    // One unit returned at 50; at one point per unit that would take back 50 points.
    const Decimal back = addBill(ReturnBill, {{"A1", "0101", "-1", "50"}}, true);
    SettlementRequest refund = request(ReturnBill, back, true);
    refund.card = card;
    RecordingPrompt prompt;
    EXPECT_EQ(TillSettlement(db(), db(), context).settle(refund), TillSettlement::Result::Settled);
    EXPECT_EQ(prompt.texts(), QStringList{"收款成功！"});
    // Only the card's 3 points are taken back, so it ends at zero rather than below it.
    EXPECT_EQ(points(), "0");
    // The points journal records the −3 actually taken, not the −50 the rule gives.
    EXPECT_EQ(text("select FJiFen from ICJiFen where DH=?", {ReturnBill}), "-3");
    EXPECT_EQ(text("select IC_JiFen from XS_OutDepot_M where DH=?", {ReturnBill}), "-3");
    // Returning one unit brings A1's stock from 10 to 11.
    EXPECT_EQ(stockOf("A1"), "11");
    EXPECT_EQ(ledgerOf(ReturnBill), (QStringList{"应退 -50", "现金 50"}));

    // A card that holds them gives back all of them.
    Sql::exec(db(), "update ICCardMsg set JF_FenShu=80");
    const QString second = QStringLiteral("XT-101-20240300002");
    SettlementRequest full = request(second, addBill(second, {{"A1", "0101", "-1", "50"}}, true), true);
    full.card = card;
    ASSERT_EQ(settle(full).result, TillSettlement::Result::Settled);
    // 80 − 50 = 30: with enough points on the card, the full amount comes off.
    EXPECT_EQ(points(), "30");
}

// A sale takes money and a return gives it back: a tender, or the amount due, of the other sign
// would put stored value on a card or money in the customer's hand that nobody paid.
TEST_P(SettlementTest, TendersAgainstTheBillsSignAreRefusedBeforeAnythingIsWritten)
{
    struct Case
    {
        const char *name;
        bool isReturn;
        const char *due, *cash, *storedValue, *bankCard, *change;
    };
    // In each case the tenders, or the amount due, have the wrong sign for the bill. Some still
    // add up to the amount due, e.g. 200 + (−100) = 100 on the first sale.
    const Case cases[] = {
        {"stored value -100 and cash 200 on a sale of 100", false, "100", "200", "-100", "0", "0"},
        {"a bank card of -10 on a sale", false, "100", "110", "0", "-10", "0"},
        {"a sale whose amount is below zero", false, "-5", "0", "0", "0", "5"},
        {"cash taken on a return", true, "-100", "10", "-110", "0", "0"},
        {"stored value taken on a return", true, "-100", "-120", "20", "0", "0"},
    };
    addGoods("A1", "0101", "2", "10");
    const AttachedCard card = addCard("500");
    int n = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString number = QStringLiteral("X-%1").arg(++n);
        const Decimal due = *Decimal::parse(QString::fromUtf8(c.due));
        // The line's price is the absolute amount due, and its quantity carries the sign; the
        // amount due can still be given with the wrong sign, as in the −5 sale.
        addBill(number, {{"A1", "0101", c.isReturn ? "-1" : "1", due.abs().toString()}}, c.isReturn);
        SettlementRequest r = request(number, due, c.isReturn);
        r.card = card;
        PaymentAmounts &a = r.amounts;
        a.cash = *Decimal::parse(QString::fromUtf8(c.cash));
        a.storedValue = *Decimal::parse(QString::fromUtf8(c.storedValue));
        a.bankCard = *Decimal::parse(QString::fromUtf8(c.bankCard));
        a.change = *Decimal::parse(QString::fromUtf8(c.change));
        // Only the three tenders set above make up what was tendered; the others stay as request()
        // left them.
        a.tendered = a.cash + a.storedValue + a.bankCard;
        const TillSettlement::Outcome outcome = settle(r);
        // Every case is refused with the same result and message, and nothing it would have
        // written may remain.
        EXPECT_EQ(outcome.result, TillSettlement::Result::TenderWrong);
        EXPECT_EQ(outcome.messages, QStringList{"收款金额有误！"});
        EXPECT_FALSE(settled(number));
    }
    // The card's 500 is untouched after all five cases.
    EXPECT_EQ(storedValue(), "500");
    EXPECT_EQ(stockOf("A1"), "10");
    EXPECT_EQ(count("select count(*) from ShouKuan") + count("select count(*) from ICChuZhi") + count("select count(*) from JXCMX"), 0);
}

TEST_P(SettlementTest, RefusalsBeforeTheTransactionAndAfterwardsChangeNothing)
{
    addGoods("A1", "0101", "2", "10");
    const AttachedCard card = addCard("30");
    const Decimal total = addBill(Bill, {{"A1", "0101", "1", "100"}});
    // A bill head with no lines, still open.
    Sql::exec(db(), "insert into XS_OutDepot_M(DH,isFlag) values('XS-EMPTY',0)");
    // A bill already settled: isFlag is 1, and its line takes A1's stock into account.
    Sql::exec(db(), "insert into XS_OutDepot_M(DH,isFlag) values('XS-DONE',1)");
    Sql::exec(db(), "insert into XS_OutDepot_D(DH,Fincode,FSL,FDJ,FJE,FMemo) values('XS-DONE','A1',1,100,100,'0101')");

    struct Case
    {
        const char *name;
        SettlementRequest request;
        TillSettlement::Result result;
        QStringList said;
    };
    SettlementRequest tenderShort = request(Bill, total);
    // 99 tendered against 100 due.
    tenderShort.amounts.cash = 99;
    tenderShort.amounts.tendered = 99;
    SettlementRequest cardShort = request(Bill, total);
    cardShort.card = card;
    // The card holds 30, but 50 is asked of it.
    cardShort.amounts.storedValue = 50;
    cardShort.amounts.cash = 50;
    const Decimal back = addBill(ReturnBill, {{"A1", "0101", "-1", "100"}}, true);
    SettlementRequest refundWithoutCard = request(ReturnBill, back, true);
    // A refund of −10 onto a card with none attached. This passes the checks before the
    // transaction and fails inside it, with only the general failure message.
    refundWithoutCard.amounts.cash = -90;
    refundWithoutCard.amounts.storedValue = -10;
    const QList<Case> cases = {
        {"less tendered than due", tenderShort, TillSettlement::Result::TenderShort, {"收款金额不能小于实收金额！"}},
        {"stored value beyond the card", cardShort, TillSettlement::Result::StoredValueShort, {"储值卡余额不足！"}},
        {"stored value without a card", refundWithoutCard, TillSettlement::Result::Failed, {"审核失败！"}},
        {"a bill settled before", request("XS-DONE", 100), TillSettlement::Result::Failed, {"此单据已经审核！", "审核失败！"}},
        {"an empty bill", request("XS-EMPTY", 0), TillSettlement::Result::Failed, {"审核失败！"}},
    };
    for (const Case &c : cases) {
        const TillSettlement::Outcome outcome = settle(c.request);
        EXPECT_EQ(outcome.result, c.result) << c.name;
        EXPECT_EQ(outcome.messages, c.said) << c.name;
        EXPECT_EQ(stockOf("A1"), "10") << c.name;
        EXPECT_EQ(storedValue(), "30") << c.name;
        // Only XS-DONE is settled; no refused case settles its bill.
        EXPECT_EQ(count("select count(*) from XS_OutDepot_M where isFlag=1"), 1) << c.name;
        EXPECT_EQ(count("select count(*) from ShouKuan") + count("select count(*) from JXCMX"), 0) << c.name;
    }
}

// Whatever a window let through, the settlement holds the payment to the bill's rules before it
// writes anything: change only out of the cash handed over (no card value paid out as cash), a
// discount of the bill's sign within the receivable less the counts and allowed to the operator,
// only the tenders the settings offer.
TEST_P(SettlementTest, ThePaymentIsHeldToTheBillsRulesBeforeAnythingIsWritten)
{
    struct Case
    {
        const char *name;
        bool isReturn;
        const char *amount; // of the bill's one line
        // Typed holds five amounts, as strings, that paidAsTyped turns into the request's payment.
        Typed typed;        // discount, cash, stored value, bank card, change
        // std::nullopt leaves the context without PaymentTerms, so the case runs on whatever the
        // context does when no terms are set.
        std::optional<PaymentTerms> terms;
        TillSettlement::Result result;
        const char *said;
    };
    PaymentTerms everything;
    // Every tender and the discount allowed; the two sets below each take one of them away.
    everything.mayDiscount = everything.storedValue = everything.bankCard = everything.voucher = everything.other = true;
    PaymentTerms noDiscount = everything;
    noDiscount.mayDiscount = false;
    PaymentTerms cashAndStoredValue = everything;
    cashAndStoredValue.bankCard = false;
    using R = TillSettlement::Result;
    // In the first case, 10 + 20 + 5 = 35 against 23.225 gives 11.775 change. The 25 from tenders
    // other than cash is more than the 23.225 due, so part of the change would be paid out of the
    // card and bank card.
    const Case cases[] = {
        {"stored value 20, bank card 5 and cash 10 on 23.225: 11.775 change", false, "23.225", {"0", "10", "20", "5", "11.775"},
         everything, R::TenderWrong, "现金以外的收款合计不能大于实收金额！"},
        {"a bank card of 120 on 100, 20 paid out", false, "100", {"0", "0", "0", "120", "20"}, std::nullopt, R::TenderWrong,
         "现金以外的收款合计不能大于实收金额！"},
        {"change that the tenders do not make", false, "100", {"0", "10", "90", "0", "20"}, std::nullopt, R::TenderWrong,
         "收款金额有误！"},
        {"a discount of -5 settles 100 at 105", false, "100", {"-5", "105", "0", "0", "0"}, everything, R::DiscountWrong,
         "优惠金额有误！"},
        {"a discount of 5 on a return gives back more than it returns", true, "-100", {"5", "-105", "0", "0", "0"}, everything,
         R::DiscountWrong, "优惠金额有误！"},
        {"a discount beyond the receivable leaves the amount due below zero", false, "100", {"101", "0", "0", "0", "0"},
         everything, R::TenderWrong, "收款金额有误！"},
        {"a discount without the right", false, "100", {"10", "90", "0", "0", "0"}, noDiscount, R::DiscountWrong,
         "您无此模块操作权限！"},
        {"a bank card the settings do not offer", false, "100", {"0", "50", "0", "50", "0"}, cashAndStoredValue,
         R::TenderWrong, "此收款方式未启用！"},
    };
    addGoods("A1", "0101", "2", "10");
    const AttachedCard card = addCard("500");
    int n = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString number = QStringLiteral("X-%1").arg(++n);
        // paidAsTyped builds the bill of one line and the request from the typed amounts.
        SettlementRequest r = paidAsTyped(number, *Decimal::parse(QString::fromUtf8(c.amount)), c.isReturn, c.typed);
        r.card = card;
        // The terms are set on the shared context before each case, so one case's terms never
        // carry into the next.
        context.terms = c.terms;
        const TillSettlement::Outcome outcome = settle(r);
        EXPECT_EQ(outcome.result, c.result);
        EXPECT_EQ(outcome.messages, QStringList{QString::fromUtf8(c.said)});
        EXPECT_FALSE(settled(number));
    }
    EXPECT_EQ(storedValue(), "500");
    EXPECT_EQ(stockOf("A1"), "10");
    // Every case is refused before writing, so no money or stock row exists after the loop.
    EXPECT_EQ(moneyAndStockRows(), 0);
}

// What the bill holds as stored decides too: its count lines are paid by count, to their sum, and
// it is settled on the card swiped onto it. Otherwise nothing stays of the settlement.
TEST_P(SettlementTest, TheCountAmountAndTheCardAreTheBillsOwn)
{
    addGoods("S1", "0201", "0", "0");
    addGoods("A1", "0101", "2", "10");
    const AttachedCard card = addCard("100");
    addCounts("S1", "3");
    // A copy of the card under another number, to swipe onto a bill that names M001.
    AttachedCard otherCard = card;
    otherCard.cardNo = QStringLiteral("M002");
    struct Case
    {
        const char *name;
        const char *countCard;
        const char *cardNamed; // the bill's FCardNo
        std::optional<AttachedCard> card;
        QStringList said;
    };
    // Each bill is 3.5 for A1 plus 25 for the count line S1, 28.5 in all. The count payment has to
    // equal 25, and the card attached has to be the one named on the bill.
    const QList<Case> cases = {
        {"count item J1 of 25 paid in cash: 计次 0", "0", "M001", card, {"计次金额与计次品项不符！", "审核失败！"}},
        {"计次 of part of the count lines", "10", "M001", card, {"计次金额与计次品项不符！", "审核失败！"}},
        {"a card swiped on another bill", "25", "M001", otherCard, {"会员卡与单据不符！", "审核失败！"}},
        {"the bill's card lost on the way", "0", "M001", std::nullopt, {"会员卡与单据不符！", "审核失败！"}},
    };
    int n = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString number = QStringLiteral("X-%1").arg(++n);
        const Decimal total = addBill(number, {{"A1", "0101", "1", "3.5"}, {"S1", "0201", "1", "25", "计次消费"}});
        // Names the card on the bill head before settling, as the card swipe would.
        Sql::exec(db(), "update XS_OutDepot_M set FCardNo=? where DH=?", {QString::fromUtf8(c.cardNamed), number});
        SettlementRequest r = request(number, total);
        r.card = c.card;
        r.amounts.countCard = *Decimal::parse(QString::fromUtf8(c.countCard));
        // Cash makes up the rest, so the tenders always reach the total and only the count amount
        // or the card can fail.
        r.amounts.cash = total - r.amounts.countCard;
        r.amounts.tendered = total;
        const TillSettlement::Outcome outcome = settle(r);
        EXPECT_EQ(outcome.result, TillSettlement::Result::Failed);
        EXPECT_EQ(outcome.messages, c.said);
        EXPECT_FALSE(settled(number));
        // S1's 3 counts stay untouched by every refused case.
        EXPECT_EQ(countsOf("S1"), "3");
        EXPECT_EQ(stockOf("A1"), "10");
    }
    EXPECT_EQ(storedValue(), "100");
    EXPECT_EQ(moneyAndStockRows(), 0);

    // Paid by count on its own card, it settles and names that card.
    const QString paid = QStringLiteral("X-%1").arg(++n);
    const Decimal total = addBill(paid, {{"A1", "0101", "1", "3.5"}, {"S1", "0201", "1", "25", "计次消费"}});
    Sql::exec(db(), "update XS_OutDepot_M set FCardNo='M001' where DH=?", {paid});
    SettlementRequest r = request(paid, total);
    r.card = card;
    // 25 by count matches the count line, and the rest, 3.5, is paid in cash.
    r.amounts.countCard = 25;
    r.amounts.cash = total - 25;
    ASSERT_EQ(settle(r).result, TillSettlement::Result::Settled);
    // One count of S1 comes off: 3 − 1 = 2.
    EXPECT_EQ(countsOf("S1"), "2");
    EXPECT_EQ(Sql::scalar(db(), "select FCardNo from XS_OutDepot_M where DH=?", {paid}).toString(), "M001");
}

// Runs each TEST_P above for every parameter this macro instantiates the suite with.
INSTANTIATE_DB_TEST_SUITE(SettlementTest);
