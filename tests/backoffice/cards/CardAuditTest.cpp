/*
 * Runs auditCountTopUp and auditConsumption on documents of card 8001 written straight into the
 * header and line tables. It then reads back the count balances in ICJiCi_N, the card's columns,
 * the documents' isFlag and the ledger rows. The helpers turn each result into one string or
 * number, so a case compares a single value. An audit that is refused or fails must leave
 * balances, flags and ledger as they were, and must say exactly one prompt message. The last test
 * audits from two workstations at once to show the stored value never goes below zero.
 */
#include "CardFixture.h"

#include "backoffice/cards/ConsumptionAudit.h"
#include "backoffice/cards/CountTopUpAudit.h"
#include "common/db/SqlDates.h"
#include "common/posting/CountBalance.h"
#include "tests/support/Workstations.h"

#include <atomic>

namespace {

// Saved documents of card 8001 (50 of stored value), written as the pages save them.
class CardAudits : public CardTest
{
protected:
    // An empty expiry is written as NULL. The received amount fills both the due and the received
    // columns.
    void topUp(const QString &number, const QString &expiry = {}, const char *received = "100")
    {
        Sql::exec(db(), "insert into ICJiCi_M(DH,FDate,FCardNo,FYXQ,FYS_JinE,FSS_JinE,FCZY,isFlag) values(?,'2010-08-05','8001',?,?,?,'张三',0)",
                  {number, expiry.isEmpty() ? QVariant() : QVariant(expiry), received, received});
    }
    void topUpLine(const QString &number, const char *item, const char *count, const char *price, const char *cost)
    {
        // The line's amount is the count times the price, computed with Decimal. The literals are
        // parsed and dereferenced without a check, so callers pass only valid numbers.
        Sql::exec(db(), "insert into ICJiCi_D(DH,Fincode,FSL,FDJ,FJJ,FJE) values(?,?,?,?,?,?)",
                  {number, item, count, price, cost, (*Decimal::parse(QString::fromLatin1(count)) * *Decimal::parse(QString::fromLatin1(price))).toString()});
    }
    void consumption(const QString &number, const QString &kind, const char *toPay, const char *cash, const char *stored,
                     const char *count = "0")
    {
        // The amount to pay fills both the due and the received columns with no discount. The
        // cash, stored-value and count tenders go into FXJ_JE, FCZ_JE and FJC_JE.
        Sql::exec(db(), "insert into ICXiaoFei_M(DH,FDate,FCardNo,FXF_Type,FYS_JinE,FYH_JinE,FSS_JinE,FXJ_JE,FCZ_JE,FJC_JE,FCZY,isFlag) "
                        "values(?,'2010-08-05','8001',?,?,0,?,?,?,?,'张三',0)",
                  {number, kind, toPay, toPay, cash, stored, count});
    }
    void consumptionLine(const QString &number, const char *item, const char *count, const char *price, const char *cost)
    {
        Sql::exec(db(), "insert into ICXiaoFei_D(DH,Fincode,FYSDJ,FZK,FDJ,FSL,FJE,FJJ) values(?,?,?,100,?,?,?,?)",
                  {number, item, price, price, count, (*Decimal::parse(QString::fromLatin1(count)) * *Decimal::parse(QString::fromLatin1(price))).toString(), cost});
    }
    void balance(const char *item, const char *count, const char *price, const char *cost)
    {
        // Seeds the card's balance for an item in the order cost, price, count. For example,
        // balance("G1","2","10","4") reads back from counts as "2 / 20 / 10".
        UpdateJiCiBalance(db(), {"8001", item, *Decimal::parse(QString::fromLatin1(cost)), *Decimal::parse(QString::fromLatin1(price)),
                                 *Decimal::parse(QString::fromLatin1(count))});
    }
    // Returns "none" when the card has no balance row for the item; otherwise count / amount /
    // price.
    QString counts(const char *item) const
    {
        QSqlQuery q = Sql::exec(db(), "select FSL, FJE, FDJ from ICJiCi_N where FCardNo='8001' and Fincode=?", {item});
        if (!q.next())
            return "none";
        return Decimal::fromVariant(q.value(0)).toString() + " / " + Decimal::fromVariant(q.value(1)).toString() + " / "
            + Decimal::fromVariant(q.value(2)).toString();
    }
    QString card(const char *column) const
    {
        const QVariant v = Sql::scalar(db(), QStringLiteral("select %1 from ICCardMsg where CardNo='8001'").arg(QLatin1String(column)));
        // Columns starting with YX are formatted as dates and all others as decimals; NULL gives
        // an empty string.
        return v.isNull() ? QString() : QString(column).startsWith("YX") ? SqlDates::toDate(v).toString("yyyy-MM-dd")
                                                                          : Decimal::fromVariant(v).toString();
    }
    int flag(const char *table, const QString &number) const
    {
        return Sql::scalar(db(), QStringLiteral("select isFlag from %1 where DH=?").arg(QLatin1String(table)), {number}).toInt();
    }

    PointsSettings noPoints;
};

TEST_P(CardAudits, TopUpAddsCountsSetsExpiryMarksTheCardAndWritesTheReceivable)
{
    // The card holds 5 at price 8, an amount of 40. The top-up adds 5 at price 10, an amount of
    // 50, leaving 10 counts, 90 and an average price of 9.
    balance("G1", "5", "8", "3");
    topUp("JC1", "2011-08-31", "50");
    topUpLine("JC1", "G1", "5", "10", "5");
    EXPECT_EQ(auditCountTopUp(db(), context(), "JC1", "50.00", "50.00"), CardAuditResult::Audited);
    EXPECT_EQ(prompt.texts(), QStringList(QStringLiteral("审核成功！")));
    EXPECT_EQ(counts("G1"), "10 / 90 / 9");
    EXPECT_EQ(card("YX_Date"), "2011-08-31");
    EXPECT_EQ(card("isFlag"), "1");
    EXPECT_EQ(flag("ICJiCi_M", "JC1"), 1);
    EXPECT_EQ(ledger("JC1"), (QStringList{QStringLiteral("应收 50 8001 会员充次"), QStringLiteral("现金 -50 8001 会员充次")}));
    expectNothingSaidInsideTransaction();
}

TEST_P(CardAudits, TopUpWithoutExpiryKeepsTheCardsExpiry)
{
    // Another expiry is set on the card beforehand, so its survival shows that a NULL FYXQ leaves
    // the card's expiry unchanged.
    Sql::exec(db(), "update ICCardMsg set YX_Date='2099-01-31'");
    topUp("JC1");
    topUpLine("JC1", "G2", "2", "50", "20");
    ASSERT_EQ(auditCountTopUp(db(), context(), "JC1", "100", "100"), CardAuditResult::Audited);
    EXPECT_EQ(card("YX_Date"), "2099-01-31");
    EXPECT_EQ(counts("G2"), "2 / 100 / 50");
}

TEST_P(CardAudits, TopUpIsRefusedBeforeItsTransactionAndChangesNothing)
{
    struct Case
    {
        bool audited;
        const char *due, *received, *said;
    };
    const Case cases[] = {
        {false, "100.00", "100", "应收金额与实收金额不符！"}, // the amounts as shown are compared
        {true, "100", "100", "此单据已经审核！"},
    };
    // JC1 is rewritten for each case with the audited flag set before the audit. Counts of "none"
    // and an empty ledger show that nothing moved.
    for (const Case &c : cases) {
        Sql::exec(db(), "delete from ICJiCi_M");
        topUp("JC1");
        topUpLine("JC1", "G1", "1", "100", "5");
        Sql::exec(db(), "update ICJiCi_M set isFlag=?", {c.audited ? 1 : 0});
        prompt.messages.clear();
        EXPECT_EQ(auditCountTopUp(db(), context(), "JC1", c.due, c.received), CardAuditResult::Refused);
        EXPECT_EQ(prompt.texts(), QStringList(QString::fromUtf8(c.said)));
        EXPECT_EQ(counts("G1"), "none");
        EXPECT_TRUE(ledger("JC1").isEmpty());
    }
}

// The card and the document are checked again at the audit: the card may have been disabled or
// have expired since it was typed, and a document without lines or paying less than nothing is
// no sale.
TEST_P(CardAudits, CardDocumentsAreRefusedWhenTheirCardOrLinesCannotTakeThem)
{
    struct Case
    {
        const char *name;
        const char *cardUpdate;
        bool withLine;
        const char *toPay;
        const char *said;
    };
    // Each case writes both a consumption and a top-up and breaks one thing. Both audits must
    // refuse with the same message, so the prompt holds it twice.
    const Case cases[] = {
        {"disabled card", "update ICCardMsg set CardStat='禁用'", true, "10", "此卡已禁用！"},
        {"expired card", "update ICCardMsg set YX_Date='2000-01-31'", true, "10", "此卡已过有效期！"},
        {"card gone", "update ICCardMsg set CardNo='9999', CardNNo='B9'", true, "10", "无此卡号，请重新输入！"},
        {"no lines", nullptr, false, "10", "明细为空，不能审核！"},
        {"negative amount", nullptr, true, "-10", "实收金额不能为负数！"},
    };
    for (const Case &c : cases) {
        Sql::exec(db(), "delete from ICXiaoFei_M");
        Sql::exec(db(), "delete from ICXiaoFei_D");
        Sql::exec(db(), "delete from ICJiCi_M");
        Sql::exec(db(), "delete from ICJiCi_D");
        // Undoes the previous case's change to the card, including the card number that the "card
        // gone" case renames.
        Sql::exec(db(), "update ICCardMsg set CardNo='8001', CardNNo='A1', CardStat='启用', YX_Date=null");
        consumption("XF1", QStringLiteral("普通消费"), c.toPay, c.toPay, "0");
        topUp("JC1", {}, c.toPay);
        if (c.withLine) {
            consumptionLine("XF1", "G1", "1", c.toPay, "1");
            topUpLine("JC1", "G1", "1", c.toPay, "1");
        }
        if (c.cardUpdate)
            Sql::exec(db(), QString::fromUtf8(c.cardUpdate));
        prompt.messages.clear();
        EXPECT_EQ(auditConsumption(db(), context(), "XF1", noPoints), CardAuditResult::Refused) << c.name;
        EXPECT_EQ(auditCountTopUp(db(), context(), "JC1", c.toPay, c.toPay), CardAuditResult::Refused) << c.name;
        EXPECT_EQ(prompt.texts(), QStringList({QString::fromUtf8(c.said), QString::fromUtf8(c.said)})) << c.name;
        EXPECT_EQ(flag("ICXiaoFei_M", "XF1") + flag("ICJiCi_M", "JC1"), 0) << c.name;
        EXPECT_TRUE(ledger("XF1").isEmpty() && ledger("JC1").isEmpty()) << c.name;
    }
}

// A top-up line taking counts the card does not have would charge for nothing: the audit fails whole.
TEST_P(CardAudits, TopUpTakingMoreCountsThanLeftFailsWhole)
{
    // The G1 line takes 3 from a balance of 2. The G2 line would add 4, but the whole audit fails,
    // so G1 stays at "2 / 16 / 8" and G2 has no row.
    balance("G1", "2", "8", "3");
    topUp("JC1");
    topUpLine("JC1", "G2", "4", "25", "5");
    topUpLine("JC1", "G1", "-3", "8", "3");
    EXPECT_EQ(auditCountTopUp(db(), context(), "JC1", "100", "100"), CardAuditResult::Failed);
    EXPECT_EQ(prompt.texts(), QStringList(QStringLiteral("审核失败！项目：“洗车” 数量不足！")));
    EXPECT_EQ(counts("G1"), "2 / 16 / 8");
    EXPECT_EQ(counts("G2"), "none");
    EXPECT_EQ(flag("ICJiCi_M", "JC1"), 0);
    EXPECT_EQ(card("isFlag"), "0");
    EXPECT_TRUE(ledger("JC1").isEmpty());
    expectNothingSaidInsideTransaction();
}

TEST_P(CardAudits, ConsumptionTakesStoredValueAddsPointsAndWritesEveryRow)
{
    // The card starts this test with 3 points and 50 of stored value.
    Sql::exec(db(), "update ICCardMsg set isJF='启用', JF_FenShu=3");
    consumption("XF1", QStringLiteral("普通消费"), "125.5", "75.5", "50");
    consumptionLine("XF1", "G1", "2", "20", "4");
    consumptionLine("XF1", "G2", "1", "85.5", "30");
    const PointsSettings points{QStringLiteral("自动计算"), QString(), QStringLiteral("取整")};
    // The stored 50 leaves the balance at 0, and the points go from 3 to 15 by the 12 recorded for
    // the 125.5 spent. The cost is 2 x 4 + 1 x 30 = 38.
    EXPECT_EQ(auditConsumption(db(), context(), "XF1", points), CardAuditResult::Audited);
    EXPECT_EQ(prompt.texts(), QStringList(QStringLiteral("审核成功！")));
    EXPECT_EQ(card("CZ_JinE"), "0");
    EXPECT_EQ(card("JF_FenShu"), "15");
    EXPECT_EQ(card("isFlag"), "1");
    EXPECT_EQ(number("select FCB_JE from ICXiaoFei_M where DH='XF1'"), "38");
    EXPECT_EQ(ledger("XF1"), (QStringList{QStringLiteral("应收 125.5 8001 会员消费,消费项目：按摩等"),
                                          QStringLiteral("现金 -75.5 8001 会员消费,消费项目：按摩等"),
                                          QStringLiteral("储值卡 -50 8001 会员消费,消费项目：按摩等")}));
    EXPECT_EQ(text("select FType || ' ' || FCardNo || ' ' || FCZY from ICChuZhi where DH='XF1'"),
              QStringLiteral("后台会员卡消费 8001 张三"));
    EXPECT_EQ(number("select FCZ_JinE from ICChuZhi where DH='XF1'"), "-50");
    EXPECT_EQ(number("select FJiFen from ICJiFen where DH='XF1'"), "12");
    EXPECT_EQ(number("select FXF_JinE from ICJiFen where DH='XF1'"), "125.5");
    expectNothingSaidInsideTransaction();
}

// The tenders pay the amount exactly: an ordinary consumption by cash and stored value, a count
// consumption by counts alone; and none is below zero, which would pay the member (cash 150 and
// stored value -100 on 50 would credit the card 100).
TEST_P(CardAudits, ConsumptionChecksTendersAndStoredValueBeforeItsTransaction)
{
    struct Case
    {
        const char *kind;
        const char *cash, *stored, *counts;
        CardAuditResult result;
        const char *said;
    };
    // The card holds 50 and every document is for 100. So 30 + 60 = 90 differs, 70 of stored value
    // is more than the card holds, a negative cash tender is refused, and counts do not pay an
    // ordinary consumption.
    const Case cases[] = {
        {"普通消费", "30", "60", "0", CardAuditResult::TendersDiffer, "收款金额与实收金额不符！"},
        {"普通消费", "30", "70", "0", CardAuditResult::Refused, "储值余额不足！"}, // the card holds 50
        {"普通消费", "150", "-50", "0", CardAuditResult::Refused, "收款金额不能为负数！"},
        {"普通消费", "0", "0", "100", CardAuditResult::TendersDiffer, "收款金额与实收金额不符！"}, // no counts taken
        {"计次消费", "0", "50", "50", CardAuditResult::TendersDiffer, "收款金额与实收金额不符！"},
        {"普通消费", "60", "40", "0", CardAuditResult::Audited, "审核成功！"},
    };
    for (const Case &c : cases) {
        Sql::exec(db(), "delete from ICXiaoFei_M");
        consumption("XF1", QString::fromUtf8(c.kind), "100", c.cash, c.stored, c.counts);
        consumptionLine("XF1", "G1", "1", "100", "10");
        prompt.messages.clear();
        const std::string name = std::string(c.kind) + ' ' + c.cash + ' ' + c.stored + ' ' + c.counts;
        EXPECT_EQ(auditConsumption(db(), context(), "XF1", noPoints), c.result) << name;
        EXPECT_EQ(prompt.texts(), QStringList(QString::fromUtf8(c.said))) << name;
        EXPECT_EQ(ledger("XF1").isEmpty(), c.result != CardAuditResult::Audited) << name;
    }
    // Only the last case took stored value, so 50 - 40 leaves 10 and there is one movement row.
    EXPECT_EQ(card("CZ_JinE"), "10");
    EXPECT_EQ(number("select count(*) from ICChuZhi"), "1");
}

TEST_P(CardAudits, CountConsumptionTakesCountsOrFailsWholeNamingEveryShortItem)
{
    struct Case
    {
        const char *washes, *massages;
        CardAuditResult result;
        const char *said, *washesLeft, *massagesLeft;
    };
    // The seeded balances are G1 at 2 x 10 = 20 and G2 at 3 x 50 = 150. Taking 2 and 1 leaves "0 /
    // 0 / 0" and "2 / 100 / 50", and every failure leaves the seeded values. A negative count
    // fails without naming an item.
    const Case cases[] = {
        {"2", "1", CardAuditResult::Audited, "审核成功！", "0 / 0 / 0", "2 / 100 / 50"},
        {"3", "1", CardAuditResult::Failed, "审核失败！项目：“洗车” 数量不足！", "2 / 20 / 10", "3 / 150 / 50"},
        {"3", "4", CardAuditResult::Failed, "审核失败！项目：“洗车,按摩” 数量不足！", "2 / 20 / 10", "3 / 150 / 50"},
        {"-1", "1", CardAuditResult::Failed, "审核失败！", "2 / 20 / 10", "3 / 150 / 50"},
    };
    for (const Case &c : cases) {
        // Lines, balances and ShouKuan are cleared for each case, so every case starts from the
        // same seeded balances.
        Sql::exec(db(), "delete from ICXiaoFei_M");
        Sql::exec(db(), "delete from ICXiaoFei_D");
        Sql::exec(db(), "delete from ICJiCi_N");
        Sql::exec(db(), "delete from ShouKuan");
        balance("G1", "2", "10", "4");
        balance("G2", "3", "50", "20");
        consumption("XF1", QStringLiteral("计次消费"), "0", "0", "0", "0");
        consumptionLine("XF1", "G1", c.washes, "10", "4");
        consumptionLine("XF1", "G2", c.massages, "50", "20");
        prompt.messages.clear();
        EXPECT_EQ(auditConsumption(db(), context(), "XF1", noPoints), c.result) << c.washes << ' ' << c.massages;
        EXPECT_EQ(prompt.texts(), QStringList(QString::fromUtf8(c.said)));
        EXPECT_EQ(counts("G1"), c.washesLeft);
        EXPECT_EQ(counts("G2"), c.massagesLeft);
        EXPECT_EQ(flag("ICXiaoFei_M", "XF1"), c.result == CardAuditResult::Audited ? 1 : 0);
        EXPECT_EQ(ledger("XF1").isEmpty(), c.result != CardAuditResult::Audited);
    }
    expectNothingSaidInsideTransaction();
}

// Two workstations spending the same card's stored value at once: the balance pays five of the
// six consumptions, never more, and every deduction has its movement row.
TEST_P(CardAudits, TwoWorkstationsSpendingOneCardNeverTakeItBelowZero)
{
    // Six consumptions of 10 in stored value each, against a card holding 50.
    for (int i = 0; i < 6; ++i) {
        const QString number = QStringLiteral("XF%1").arg(i);
        consumption(number, QStringLiteral("普通消费"), "10", "0", "10");
        consumptionLine(number, "G1", "1", "10", "4");
    }
    std::atomic<int> audited = 0;
    // Workstation 0 audits XF0, XF2 and XF4, and workstation 1 audits XF1, XF3 and XF5. The
    // counter is atomic because both increment it.
    const QStringList failures = runWorkstationsAtOnce(database(), 2, [&](int index, QSqlDatabase conn) {
        for (int i = index; i < 6; i += 2) {
            if (auditConsumption(conn, context(), QStringLiteral("XF%1").arg(i), noPoints) == CardAuditResult::Audited)
                ++audited;
        }
    });
    EXPECT_TRUE(failures.isEmpty()) << failures.join(u'\n').toStdString();
    // Exactly five audits pass. The balance ends at 0, and five movements total -50.
    EXPECT_EQ(audited, 5);
    EXPECT_EQ(card("CZ_JinE"), "0");
    EXPECT_EQ(number("select count(*) from ICChuZhi where FCardNo='8001'"), "5");
    EXPECT_EQ(number("select sum(FCZ_JinE) from ICChuZhi where FCardNo='8001'"), "-50");
    EXPECT_EQ(number("select count(*) from ICXiaoFei_M where isFlag=1"), "5");
    expectNothingSaidInsideTransaction();
}

INSTANTIATE_DB_TEST_SUITE(CardAudits);

} // namespace
