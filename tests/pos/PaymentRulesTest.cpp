/*
 * Checks the payment rules without a dialog. FillPaymentDefaults proposes tenders for the amount
 * due. Recalculate derives the due, tendered and change from what was typed. LayoutPaymentDialog
 * turns settings built from TillSettings::definitions into row positions, captions, colours and
 * the dialog's size. Each test runs a table of cases and mostly compares amounts as text through
 * Decimal::toString.
 */
#include "common/settings/Settings.h"
#include "pos/core/PaymentAmounts.h"
#include "pos/core/PaymentDialogLayout.h"
#include "pos/core/TillSettings.h"

#include <gtest/gtest.h>

namespace {

// The parse is dereferenced unchecked, so every case text must be a valid decimal.
Decimal d(const char *text)
{
    return *Decimal::parse(QString::fromUtf8(text));
}

// A null text means no card, so cardBalance stays empty rather than becoming zero.
std::optional<Decimal> balance(const char *text)
{
    return text ? std::optional<Decimal>(d(text)) : std::nullopt;
}

} // namespace

// On show the amount due is proposed from the card's stored value as far as it reaches, the
// rest in cash; without the stored-value tender or a card all of it in cash.
TEST(PaymentDefaults, ProposeStoredValueThenCash)
{
    struct Case
    {
        const char *name;
        bool isReturn;
        const char *amount;
        const char *countAmount; // nullptr: no count-card items
        bool storedValueShown;
        const char *cardBalance; // nullptr: no card
        const char *storedValue, *cash, *countCard;
    };
    // In "card short with count items" the balance of 50 first covers the 20 of count items. That
    // leaves 30 for stored value and 50 in cash. When count items exceed the balance, stored value
    // is 0 and cash takes the 40 left over. Returns propose no stored value.
    const Case cases[] = {
        {"cash only", false, "100", nullptr, true, nullptr, "0", "100", "0"},
        {"card covers all", false, "100", nullptr, true, "150", "100", "0", "0"},
        {"card covers part", false, "100", nullptr, true, "30", "30", "70", "0"},
        {"card beside count items", false, "100", "20", true, "200", "80", "0", "20"},
        {"card short with count items", false, "100", "20", true, "50", "30", "50", "20"},
        {"count items beyond the balance", false, "100", "60", true, "30", "0", "40", "60"},
        {"stored value disabled", false, "100", nullptr, false, "150", "0", "100", "0"},
        {"count items in cash", false, "100", "20", false, nullptr, "0", "80", "20"},
        {"return with a card", true, "-30", nullptr, true, "150", "0", "-30", "0"},
        {"return without a card", true, "-30", nullptr, true, nullptr, "0", "-30", "0"},
    };
    for (const Case &c : cases) {
        PaymentAmounts a;
        PaymentDefaultsInput in;
        in.onShow = true;
        in.isReturn = c.isReturn;
        in.checkoutAmount = d(c.amount);
        in.countConsumption = c.countAmount != nullptr;
        in.countLinesAmount = c.countAmount ? d(c.countAmount) : Decimal();
        in.storedValueShown = c.storedValueShown;
        in.cardBalance = balance(c.cardBalance);
        FillPaymentDefaults(a, in);
        EXPECT_EQ(a.receivable, d(c.amount)) << c.name;
        EXPECT_EQ(a.due, d(c.amount)) << c.name;
        EXPECT_EQ(a.storedValue.toString(), QString::fromUtf8(c.storedValue)) << c.name;
        EXPECT_EQ(a.cash.toString(), QString::fromUtf8(c.cash)) << c.name;
        EXPECT_EQ(a.countCard.toString(), QString::fromUtf8(c.countCard)) << c.name;
    }
}

TEST(PaymentDefaults, RecalculateGivesDueTotalAndChangeAndLeavesTheTendersTyped)
{
    struct Case
    {
        const char *name;
        const char *receivable, *discount, *cash, *storedValue, *bankCard, *voucher, *other;
        const char *due, *tendered, *change;
    };
    // Due is receivable less discount, tendered is the sum of the five tenders, and change is
    // tendered less due. In "mixed tenders", 10+20+30+15+20 = 95 meets 100 - 5 with no change;
    // "short" leaves change of -50.
    const Case cases[] = {
        {"change from cash", "100", "0", "120", "0", "0", "0", "0", "100", "120", "20"},
        {"discount", "100", "10", "90", "0", "0", "0", "0", "90", "90", "0"},
        {"mixed tenders", "100", "5", "10", "20", "30", "15", "20", "95", "95", "0"},
        {"short", "100", "0", "50", "0", "0", "0", "0", "100", "50", "-50"},
        {"return", "-30", "0", "-30", "0", "0", "0", "0", "-30", "-30", "0"},
    };
    for (const Case &c : cases) {
        PaymentAmounts a;
        a.receivable = d(c.receivable);
        a.discount = d(c.discount);
        a.cash = d(c.cash);
        a.storedValue = d(c.storedValue);
        a.bankCard = d(c.bankCard);
        a.voucher = d(c.voucher);
        a.other = d(c.other);
        PaymentDefaultsInput in;
        in.storedValueShown = true;
        in.cardBalance = d("1000");
        Recalculate(a, in);
        EXPECT_EQ(a.due.toString(), QString::fromUtf8(c.due)) << c.name;
        EXPECT_EQ(a.tendered.toString(), QString::fromUtf8(c.tendered)) << c.name;
        EXPECT_EQ(a.change.toString(), QString::fromUtf8(c.change)) << c.name;
        // The typed tenders come back unchanged; Recalculate fills none of them in.
        EXPECT_EQ(a.cash, d(c.cash)) << c.name;
        EXPECT_EQ(a.storedValue, d(c.storedValue)) << c.name;
    }
}

TEST(PaymentDefaults, TheCountCardAmountCountsAmongTheTenders)
{
    PaymentAmounts a;
    a.receivable = 100;
    a.cash = 80;
    PaymentDefaultsInput in;
    in.countConsumption = true;
    in.countLinesAmount = 20;
    Recalculate(a, in);
    EXPECT_EQ(a.countCard.toString(), "20");
    Recalculate(a, in); // the total uses the amount the defaults left
    EXPECT_EQ(a.tendered.toString(), "100");
    EXPECT_EQ(a.change.toString(), "0");
    EXPECT_EQ(a.cashKept().toString(), "80");
}

TEST(PaymentDialogLayout, EnabledTendersStackFrom130AndSizeTheDialog)
{
    struct Case
    {
        const char *name;
        QList<std::pair<const char *, const char *>> settings;
        bool countRow;
        QList<int> tops; // per tender, 0 when not shown
        int countTop;
        int height, width;
    };
    // Shown tender rows stack from 130 in steps of 34 and the count row follows them. Height is
    // 130 + 34 per row + 200, so five rows and the count row give 534. Touch mode widens 450 to
    // 691.
    const QList<Case> cases = {
        {"defaults: cash only", {}, false, {130, 0, 0, 0, 0}, 0, 364, 450},
        {"cash disabled", {{"SK_XJ", "禁用"}, {"SK_YH", "启用"}}, false, {0, 0, 130, 0, 0}, 0, 364, 450},
        {"all with the count row, touch mode",
         {{"SK_CZ", "启用"}, {"SK_YH", "启用"}, {"SK_PJ", "启用"}, {"SK_QT", "启用"}, {"QT_SKMS", "触屏模式"}},
         true, {130, 164, 198, 232, 266}, 300, 534, 691},
        {"voucher and other", {{"SK_PJ", "启用"}, {"SK_QT", "启用"}}, true, {130, 0, 0, 164, 198}, 232, 466, 450},
    };
    for (const Case &c : cases) {
        Settings settings(TillSettings::definitions());
        for (const auto &[name, value] : c.settings)
            settings.setText(QString::fromUtf8(name), QString::fromUtf8(value));
        const PaymentDialogLayout layout = LayoutPaymentDialog(settings, c.countRow);
        // All five rows always exist; a hidden one has top 0 and its shiftGridTenderColumns entry
        // off.
        ASSERT_EQ(layout.tenderRows.size(), 5) << c.name;
        for (int i = 0; i < 5; ++i) {
            EXPECT_EQ(layout.tenderRows[i].shown, c.tops[i] != 0) << c.name << " row " << i;
            EXPECT_EQ(layout.tenderRows[i].top, c.tops[i]) << c.name << " row " << i;
            EXPECT_EQ(layout.shiftGridTenderColumns[i], c.tops[i] != 0) << c.name << " column " << i;
        }
        EXPECT_EQ(layout.countRow.has_value(), c.countRow) << c.name;
        if (layout.countRow) {
            EXPECT_EQ(layout.countRow->top, c.countTop) << c.name;
        }
        EXPECT_EQ(layout.height, c.height) << c.name;
        EXPECT_EQ(layout.width, c.width) << c.name;
    }
}

// SK_XJXS renames the cash caption and keeps its key hint. A name given to the disabled voucher
// row changes nothing. The two colour settings set the panel and input colours, and an empty
// SK_YanSe gives black.
TEST(PaymentDialogLayout, DisplayNamesReplaceTheCaptionAndColoursFollowTheSettings)
{
    Settings settings(TillSettings::definitions());
    settings.setText("SK_XJXS", "人民币");
    settings.setText("SK_YH", "启用");
    settings.setText("SK_PJXS", "代金券"); // a name of a disabled tender changes nothing
    settings.setText("SK_YanSe", "蓝色");
    settings.setText("SRK_YanSe", "紫色");
    const PaymentDialogLayout layout = LayoutPaymentDialog(settings, false);
    EXPECT_EQ(layout.tenderRows[0].caption, "人民币[F1]：");
    EXPECT_EQ(layout.tenderRows[0].box, "DBEditEh1");
    EXPECT_EQ(layout.tenderRows[2].caption, "银 行 卡[F3]：");
    EXPECT_EQ(layout.tenderRows[3].caption, "票    券[F4]：");
    EXPECT_EQ(layout.panelColour, QColor(Qt::blue));
    EXPECT_EQ(layout.inputColour, QColor(128, 0, 128));
    settings.setText("SK_YanSe", "");
    EXPECT_EQ(LayoutPaymentDialog(settings, false).panelColour, QColor(Qt::black));
}
