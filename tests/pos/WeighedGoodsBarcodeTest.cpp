/*
 * Checks that a bar code from a label scale is entered at the checkout. The fixture adds goods
 * 00042 (retail 8, category 0301), opens a sale bill and routes text that names no goods through
 * WeighedGoodsBarcode::enter with the current settings. It also records every pole display call.
 * The table test sets the layout, field lengths and total length for each case, switches between
 * sale and return, and scans one text. It then compares the stored line, the prompts, the last
 * pole display and the header total. The other tests cover goods whose code is the scanned text
 * itself, and a line that the stock rule refuses.
 */
#include "CheckoutFixture.h"

#include "pos/core/CheckoutBill.h"
#include "pos/core/WeighedGoodsBarcode.h"

#include <gtest/gtest.h>

// Label-scale bar codes entered at the checkout: a text that names no goods is read by the
// layout and field lengths of the settings and enters the goods of its code by weight.
class WeighedGoodsBarcodeTest : public CheckoutTest
{
protected:
    void SetUp() override
    {
        CheckoutTest::SetUp();
        // When the base fixture skipped the test, no bill is made; TearDown's reset of the empty
        // pointer is then harmless.
        if (IsSkipped())
            return;
        Goods weighed{"00042"};
        weighed.retail = QStringLiteral("8");
        weighed.category = QStringLiteral("0301");
        addGoods(weighed);
        bill = std::make_unique<CheckoutBill>(*data, settings);
        // The hook captures `this`, so it reads `settings` when a scan happens: a later useLayout
        // changes how the next text is read without rebuilding the bill.
        bill->weighedGoodsBarcode = [this](const QString &text) { return WeighedGoodsBarcode::enter(*bill, settings, text); };
        // Each call is recorded as "type:text"; the table test expects the last entry to be "1:"
        // followed by the line amount.
        bill->poleDisplay = [this](int type, const QString &text) { pole << QStringLiteral("%1:%2").arg(type).arg(text); };
        ASSERT_TRUE(bill->readDefaultClient());
        // The bill starts as a sale; each case then picks sale or return with SetXSD or SetTHD.
        bill->SetXSD();
    }
    void TearDown() override
    {
        bill.reset();
        CheckoutTest::TearDown();
    }

    // The three strings are stored as given, including blanks and empty text, so the cases can
    // test how the reader copes with " 2, 5 ,5 ", "12.0" or no length at all.
    void useLayout(const QString &layout, const QString &lengths, const QString &length)
    {
        settings.setText(WeighedGoodsBarcode::LayoutSetting, layout);
        settings.setText(WeighedGoodsBarcode::FieldsSetting, lengths);
        settings.setText(WeighedGoodsBarcode::LengthSetting, length);
    }

    // Fincode|FSL|FYSDJ|FDJ|FJE|FMemo of the bill's lines as stored.
    QStringList storedLines()
    {
        QStringList lines;
        // Ordered by id so that lines come back in the order they were entered.
        QSqlQuery q = Sql::exec(db(), "select Fincode, FSL, FYSDJ, FDJ, FJE, FMemo from XS_OutDepot_D where DH=? order by id",
                                {bill->billNo()});
        while (q.next()) {
            QStringList fields{q.value(0).toString()};
            // FSL, FYSDJ, FDJ and FJE are read as Decimal so they compare as numbers in the
            // expected text, e.g. a weight field "01500" stored as a quantity reads "1.5"; FMemo
            // stays text.
            for (int i = 1; i <= 4; ++i)
                fields << Decimal::fromVariant(q.value(i)).toString();
            fields << q.value(5).toString();
            lines << fields.join('|');
        }
        return lines;
    }

    std::unique_ptr<CheckoutBill> bill;
    QStringList pole;
};

TEST_P(WeighedGoodsBarcodeTest, TheLayoutAndFieldLengthsDecideTheLine)
{
    const QString weight = WeighedGoodsBarcode::WeightLayout;
    const QString amount = WeighedGoodsBarcode::AmountLayout;
    struct Case
    {
        QString layout;
        const char *lengths;
        const char *length;
        bool sale;
        const char *text;
        const char *expected; // the stored line, or "" for "条码有误！"
    };
    // Weight layout, lengths "2,5,5", text "210004201500": "21" prefix, "00042" goods, "01500"
    // weight 1.5, so 1.5 × 8 = 12. Amount layout "2,5,5,5", text "21000420050001250": weight
    // "00500" is 0.5 and amount "01250" is 12.5, giving a unit price of 12.5 / 0.5 = 25.
    const Case cases[] = {
        {weight, "2,5,5", "12", true, "210004201500", "00042|1.5|8|8|12|0301"},
        {weight, "2,5,5", "12", false, "210004201500", "00042|-1.5|8|8|-12|0301"},
        {amount, "2,5,5,5", "17", true, "21000420050001250", "00042|0.5|25|25|12.5|0301"},
        {amount, "2,5,5,5", "17", false, "21000420050001250", "00042|-0.5|25|25|-12.5|0301"},
        {amount, "2,5,5,5", "17", true, "21000420000001250", "00042|0|0|0|12.5|0301"},   // no weight: no unit price
        {weight, "2,5,5", "13", true, "2100042012347", "00042|1.234|8|8|9.872|0301"},   // a check digit after the fields
        {weight, " 2, 5 ,5 ", "12.0", true, "210004200250", "00042|0.25|8|8|2|0301"},
        {weight, "2,5,5,5", "12", true, "210004201500", "00042|1.5|8|8|12|0301"},      // the amount length unused
        {weight, "2,5,5", "12", true, "2100042015001", ""},                             // one character too long
        {weight, "2,5,5", "12", true, "21000420150", ""},                               // one too short
        {weight, "2,5,5", "", true, "210004201500", ""},                                // no length set
        {WeighedGoodsBarcode::Disabled, "2,5,5", "12", true, "210004201500", ""},
        {QString(), "2,5,5", "12", true, "210004201500", ""},
        {amount, "2,5,5", "12", true, "210004201500", ""},                              // the amount's length missing
        {weight, "2,5,6", "12", true, "210004201500", ""},                              // reaches past the text
        {weight, "2,0,10", "12", true, "210004201500", ""},
        {weight, "2,x,5", "12", true, "210004201500", ""},
        {weight, "2,5,5", "12", true, "21000420150A", ""},                              // the weight is no number
        {amount, "2,5,5,5", "17", true, "2100042005000125-", ""},
        {weight, "2,5,5", "12", true, "210004301500", ""},                              // no goods of that code
        {weight, "2,5,5", "12", true, "21'004201500", ""},                              // a quote is only text
    };
    for (const Case &c : cases) {
        useLayout(c.layout, c.lengths, c.length);
        // The ternary is used only for its effect: a return stores the quantity and amount
        // negated, as the paired cases show. Each successful case expects exactly one stored line,
        // so switching mode must leave no line from the case before.
        c.sale ? bill->SetXSD() : bill->SetTHD();
        // Cleared so that each case sees only its own prompts and display calls.
        prompt.messages.clear();
        pole.clear();
        const CheckoutBill::Entry entry = bill->AddGoodsLine(c.text);
        const QString expected = QString::fromUtf8(c.expected);
        // Added to every assertion so that a failing case names its layout, lengths, length and
        // text.
        const QString label = c.layout + ' ' + c.lengths + ' ' + c.length + ' ' + c.text;
        if (expected.isEmpty()) {
            EXPECT_EQ(entry, CheckoutBill::Entry::NotFound) << label.toStdString();
            EXPECT_EQ(prompt.texts(), QStringList{WeighedGoodsBarcode::WrongMessage}) << label.toStdString();
            // A refused text must write nothing; together with the NotFound entry and the single
            // WrongMessage this is the whole outcome of a wrong bar code.
            EXPECT_TRUE(storedLines().isEmpty()) << label.toStdString();
            continue;
        }
        EXPECT_EQ(entry, CheckoutBill::Entry::Added) << label.toStdString();
        EXPECT_TRUE(prompt.messages.isEmpty()) << label.toStdString() << prompt.texts().join('|').toStdString();
        EXPECT_EQ(storedLines(), QStringList{expected}) << label.toStdString();
        // Field 4 of the stored line is FJE. Because the bill holds one line, the pole display and
        // the header total must both show that same amount.
        const QString lineAmount = expected.section('|', 4, 4);
        EXPECT_EQ(pole.value(pole.size() - 1), QStringLiteral("1:") + lineAmount) << label.toStdString();
        EXPECT_EQ(Decimal::fromVariant(bill->header().value("FJE")).toString(), lineAmount) << label.toStdString();
        EXPECT_EQ(bill->lines().text("Fincode"), QStringLiteral("00042"));
    }
}

TEST_P(WeighedGoodsBarcodeTest, GoodsOfTheScannedCodeComeBeforeTheBarcode)
{
    useLayout(WeighedGoodsBarcode::WeightLayout, "2,5,5", "12");
    // Goods whose code equals the whole scanned text: the lookup finds them first, so the line is
    // 1 × 3 of these goods and not 1.5 of goods 00042.
    Goods sameText{"210004201500"};
    sameText.retail = QStringLiteral("3");
    addGoods(sameText);
    ASSERT_EQ(bill->AddGoodsLine("210004201500"), CheckoutBill::Entry::Added);
    EXPECT_EQ(storedLines(), QStringList{"210004201500|1|3|3|3|0201"});
}

TEST_P(WeighedGoodsBarcodeTest, ALineTheLineRuleRefusesIsNotEntered)
{
    // Stock goods without stock, with negative stock refused.
    Goods stock{"00077"};
    stock.category = QStringLiteral("0101");
    addGoods(stock);
    // With this setting, a stock goods line that would take stock below zero is refused.
    settings.setText("CG_FuKuCun", "开启");
    useLayout(WeighedGoodsBarcode::WeightLayout, "2,5,5", "12");
    // The text parses to goods 00077, but the line rule refuses it. The scan then ends as NotFound
    // with the rule's single message and no WrongMessage.
    EXPECT_EQ(bill->AddGoodsLine("210007701500"), CheckoutBill::Entry::NotFound);
    EXPECT_TRUE(storedLines().isEmpty());
    EXPECT_FALSE(prompt.texts().contains(WeighedGoodsBarcode::WrongMessage));
    EXPECT_EQ(prompt.messages.size(), 1) << prompt.texts().join('|').toStdString();
}

INSTANTIATE_DB_TEST_SUITE(WeighedGoodsBarcodeTest);
