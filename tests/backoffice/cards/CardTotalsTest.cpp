/*
 * Checks splitStoredValue on its own with parameters, then how the data module totals the lines of
 * count top-up (ICJiCi) and consumption (ICXiaoFei) documents. Each line is added in its own
 * transaction, which computes the line's amount and updates the header's totals. Deleting a line
 * updates the totals again, and when the header cannot be saved the line stays.
 */
#include "CardFixture.h"

#include "backoffice/cards/ConsumptionTenders.h"

namespace {

// Amounts are written as text and parsed into Decimal, so exact values like "0" or "-5" are
// compared as strings.
struct SplitCase
{
    const char *toPay;
    const char *balance;
    const char *storedValue;
    const char *cash;
};

class StoredValueSplits : public testing::TestWithParam<SplitCase>
{
};

TEST_P(StoredValueSplits, TheBalancePaysWhatItCanAndCashTheRest)
{
    const SplitCase &c = GetParam();
    // Parsing is assumed to succeed, since every case holds a plain decimal literal.
    const StoredValueSplit split = splitStoredValue(*Decimal::parse(QString::fromLatin1(c.toPay)),
                                                    *Decimal::parse(QString::fromLatin1(c.balance)));
    EXPECT_EQ(split.storedValue.toString(), QString::fromLatin1(c.storedValue));
    EXPECT_EQ(split.cash.toString(), QString::fromLatin1(c.cash));
}

// The stored value pays the smaller of the amount due and the balance, and cash pays the rest. 80
// against 50 splits 50/30, 30 against 50 splits 30/0, and 10 against 0 splits 0/10. A negative due
// of -5 goes wholly to stored value even with no balance.
INSTANTIATE_TEST_SUITE_P(Cases, StoredValueSplits,
                         testing::Values(SplitCase{"80", "50", "50", "30"}, SplitCase{"50", "50", "50", "0"},
                                         SplitCase{"30", "50", "30", "0"}, SplitCase{"-5", "0", "-5", "0"},
                                         SplitCase{"10", "0", "0", "10"}));

class CardTotals : public CardTest
{
protected:
    // A saved header shown with no lines, as the windows post it before the first line.
    void startHeader(DataSet &header, const QString &table)
    {
        // An ASSERT failing inside this void helper returns only from the helper, not from the
        // test calling it.
        openEmpty(header, table);
        header.append();
        header.setValue("FCardNo", "8001");
        ASSERT_TRUE(post(header));
    }

    // The line is appended and posted inside a TransactionGuard. On a failed append or post it
    // returns false without commit, so nothing from that line is committed.
    bool addLine(DataSet &lines, const QString &code, const QVariantMap &values)
    {
        TransactionGuard tx(db());
        if (!lines.append())
            return false;
        lines.setValue("Fincode", code);
        for (auto it = values.cbegin(); it != values.cend(); ++it)
            lines.setValue(it.key(), it.value());
        if (!lines.post())
            return false;
        tx.commit();
        return true;
    }

    // The card view is reopened, filtered to one number, so the consumption tenders see that
    // card's settings.
    void showCard(const QString &cardNo)
    {
        DataSet &card = data->ICCardMsg_V();
        card.close();
        card.setSql("select * from ICCardMsg_V where CardNo=:CardNo");
        card.setParam("CardNo", cardNo);
        card.open();
    }
};

TEST_P(CardTotals, CountTopUpLinesAreTotalledIntoTheHeaderAsTheyAreAddedAndDeleted)
{
    DataSet &header = data->ICJiCi_M();
    startHeader(header, "ICJiCi_M");
    data->reloadJiCiLines();
    DataSet &lines = data->ICJiCi_D();

    // An empty goods code is refused with one prompt. cancel drops the pending line before valid
    // lines are added.
    EXPECT_FALSE(addLine(lines, "", {{"FSL", "1"}, {"FDJ", "1"}}));
    EXPECT_EQ(prompt.texts(), QStringList(QStringLiteral("编号不能为空！")));
    lines.cancel();
    ASSERT_TRUE(addLine(lines, "G1", {{"FSL", "10"}, {"FDJ", "12.5"}}));
    ASSERT_TRUE(addLine(lines, "G2", {{"FSL", "3"}, {"FDJ", "33.333333"}}));

    // FJE is FSL times FDJ. 10 × 12.5 = 125, and 3 × 33.333333 = 99.999999, which is stored as
    // 100. The header's FYS_JinE is 125 + 100 = 225, both on screen and in the table.
    EXPECT_EQ(number("select FJE from ICJiCi_D where Fincode='G1'"), "125");
    EXPECT_EQ(number("select FJE from ICJiCi_D where Fincode='G2'"), "100");
    EXPECT_EQ(text("select DH from ICJiCi_D where Fincode='G2'"), header.text("DH"));
    EXPECT_EQ(header.text("FYS_JinE"), "225");
    EXPECT_EQ(number("select FYS_JinE from ICJiCi_M where DH=?", {header.text("DH")}), "225");

    // The first line, G1, is deleted, leaving the header's total at G2's 100.
    lines.first();
    ASSERT_TRUE(data->deleteJiCiLine());
    EXPECT_EQ(number("select FYS_JinE from ICJiCi_M where DH=?", {header.text("DH")}), "100");
    expectNothingSaidInsideTransaction();
}

TEST_P(CardTotals, ConsumptionLinesTakeTheirDiscountPercentAndAmount)
{
    DataSet &header = data->ICXiaoFei_M();
    startHeader(header, "ICXiaoFei_M");
    data->reloadXiaoFeiLines();
    DataSet &lines = data->ICXiaoFei_D();
    ASSERT_TRUE(addLine(lines, "G1", {{"FYSDJ", "9"}, {"FDJ", "8"}, {"FSL", "2"}}));
    // FZK is FDJ over FYSDJ as a percent: 8 / 9 × 100 = 88.888…, kept to four places as 88.8889.
    // FJE is 8 × 2 = 16.
    EXPECT_EQ(number("select FZK from ICXiaoFei_D where Fincode='G1'"), "88.8889");
    EXPECT_EQ(number("select FJE from ICXiaoFei_D where Fincode='G1'"), "16");
    EXPECT_EQ(lines.text("FName"), QStringLiteral("洗车")) << "lines are read through their view";
    ASSERT_TRUE(addLine(lines, "G2", {{"FYSDJ", "0"}, {"FDJ", "5"}, {"FSL", "1"}, {"FZK", "100"}}));
    // With a list price of 0 no percent can be computed, so the given FZK of 100 is kept.
    EXPECT_EQ(number("select FZK from ICXiaoFei_D where Fincode='G2'"), "100") << "no list price leaves the percent";
}

struct ConsumptionCase
{
    const char *name;
    const char16_t *kind;   // FXF_Type
    const char16_t *cardCZ; // isCZ of the card shown
    const char *discount;   // FYH_JinE
    const char *cash, *storedValue, *countCard; // FXJ_JE, FCZ_JE, FJC_JE expected after a line of 80
};

TEST_P(CardTotals, ConsumptionTendersFollowTheCardAndTheKind)
{
    // After one line of 80, the amount due is 80 minus the discount. With stored value on, it pays
    // up to 50 and cash pays the rest (70 splits 50/20, 40 is all stored value). With stored value
    // off, no tender is set. A count consumption puts the whole 70 on the count card.
    const QList<ConsumptionCase> cases = {
        {"balance short: stored value pays 50, cash 20", u"普通消费", u"启用", "10", "20", "50", "0"},
        {"balance enough: all by stored value", u"普通消费", u"启用", "40", "0", "40", "0"},
        {"no stored value: tenders untouched", u"普通消费", u"禁用", "10", "0", "0", "0"},
        {"count consumption: all by count card", u"计次消费", u"启用", "10", "0", "0", "70"},
    };
    for (const ConsumptionCase &c : cases) {
        SCOPED_TRACE(c.name);
        // isCZ is changed and the card shown again before each header, since the tenders follow
        // the card that is shown.
        Sql::exec(db(), "update ICCardMsg set isCZ=? where CardNo='8001'", {QString::fromUtf16(c.cardCZ)});
        showCard("8001");
        DataSet &header = data->ICXiaoFei_M();
        openEmpty(header, "ICXiaoFei_M");
        header.append();
        header.setValue("FCardNo", "8001");
        header.setValue("FXF_Type", QString::fromUtf16(c.kind));
        header.setValue("FYH_JinE", c.discount);
        ASSERT_TRUE(post(header));
        data->reloadXiaoFeiLines();
        ASSERT_TRUE(addLine(data->ICXiaoFei_D(), "G1", {{"FYSDJ", "80"}, {"FDJ", "80"}, {"FSL", "1"}}));

        const QString dh = header.text("DH");
        EXPECT_EQ(number("select FYS_JinE from ICXiaoFei_M where DH=?", {dh}), "80");
        // FSS_JinE is 80 minus the discount, read from the header on screen rather than from the
        // table.
        EXPECT_EQ(header.text("FSS_JinE"), (Decimal(80) - *Decimal::parse(QString::fromLatin1(c.discount))).toString());
        EXPECT_EQ(number("select FXJ_JE from ICXiaoFei_M where DH=?", {dh}), c.cash);
        EXPECT_EQ(number("select FCZ_JE from ICXiaoFei_M where DH=?", {dh}), c.storedValue);
        EXPECT_EQ(number("select FJC_JE from ICXiaoFei_M where DH=?", {dh}), c.countCard);
    }
}

// Deleting the last line leaves nothing due but the discount, negated; a card with stored value
// and a balance of at least that pays it all.
TEST_P(CardTotals, DeletingTheLastConsumptionLineLeavesTheDiscountNegated)
{
    showCard("8001");
    DataSet &header = data->ICXiaoFei_M();
    startHeader(header, "ICXiaoFei_M");
    header.setValue("FYH_JinE", "5");
    ASSERT_TRUE(post(header));
    data->reloadXiaoFeiLines();
    DataSet &lines = data->ICXiaoFei_D();
    ASSERT_TRUE(addLine(lines, "G1", {{"FYSDJ", "30"}, {"FDJ", "30"}, {"FSL", "1"}}));
    // 30 − 5 = 25 due, paid wholly by stored value.
    EXPECT_EQ(header.text("FCZ_JE"), "25");

    ASSERT_TRUE(data->deleteXiaoFeiLine());
    const QString dh = header.text("DH");
    // With no line left FYS_JinE is 0, so FSS_JinE is 0 − 5 = -5. That -5 goes to stored value, as
    // in the split case with -5 due.
    EXPECT_EQ(number("select FYS_JinE from ICXiaoFei_M where DH=?", {dh}), "0");
    EXPECT_EQ(number("select FSS_JinE from ICXiaoFei_M where DH=?", {dh}), "-5");
    EXPECT_EQ(number("select FCZ_JE from ICXiaoFei_M where DH=?", {dh}), "-5");
    EXPECT_EQ(number("select FXJ_JE from ICXiaoFei_M where DH=?", {dh}), "0");
    // Deleting again fails, since the document has no line left.
    EXPECT_FALSE(data->deleteXiaoFeiLine()) << "no line left";
}

// A header that cannot be saved with its new totals keeps the line too: the two go together.
TEST_P(CardTotals, ALineStaysWhenItsHeaderCannotBeTotalled)
{
    DataSet &header = data->ICJiCi_M();
    startHeader(header, "ICJiCi_M");
    data->reloadJiCiLines();
    // The line is 30 × 2, so the stored header total is 60.
    ASSERT_TRUE(addLine(data->ICJiCi_D(), "G1", {{"FDJ", "30"}, {"FSL", "2"}}));
    const QString dh = header.text("DH");

    header.edit();
    // With the card number blanked, saving the header is refused. The deletion therefore fails,
    // and both the line and the total of 60 stay.
    header.setValue("FCardNo", QString()); // the header's save is now refused
    prompt.messages.clear();
    EXPECT_FALSE(data->deleteJiCiLine());
    EXPECT_EQ(number("select count(*) from ICJiCi_D where DH=?", {dh}), "1");
    EXPECT_EQ(number("select FYS_JinE from ICJiCi_M where DH=?", {dh}), "60");
    EXPECT_FALSE(prompt.texts().isEmpty()) << "the refusal is said";
    expectNothingSaidInsideTransaction();
}

INSTANTIATE_DB_TEST_SUITE(CardTotals);

} // namespace
