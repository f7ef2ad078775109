/*
 * Drives the payment dialog TFM_SK with real key presses, clicks and touch-keypad buttons, over a
 * bill that SetUp builds in TFM_Data's datasets from two A1 lines, 2 at 30 and 1 at 40, so 100.
 * TestCheckout stands in for the checkout screen. Its fields choose what the dialog is told: a
 * return, count items, an attached card, printing. Its counters and pole list record what the
 * dialog asked back. Tests set settings and session rights before open(), which builds and lays
 * out the dialog from them. Results are read from the boxes, the focus, the recorded prompts and
 * the tables settlement writes.
 */
#include "TillFixture.h"

#include "common/db/DataSet.h"
#include "pos/core/CheckoutScreen.h"
#include "pos/core/TFM_Data.h"
#include "pos/ui/TFM_SK.h"
#include "tests/support/RecordingPrompt.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// The checkout as the payment dialog sees it, with what the dialog asked of it.
class TestCheckout : public CheckoutScreen
{
public:
    // Each override reports the field of the same name, so a test can turn the bill into a return
    // or attach a card before open().
    bool isReturnBill() const override { return isReturn; }
    bool holdsCountItems() const override { return countItems; }
    std::optional<AttachedCard> attachedCard() const override { return card; }
    bool printAfterSettlement() const override { return print; }
    // Each pole display is kept as "type:text"; after 50 is typed in cash the last entry reads
    // "3:50".
    void showOnPoleDisplay(int type, const QString &text) override { pole << QStringLiteral("%1:%2").arg(type).arg(text); }
    void printReceipt() override { ++printed; }
    void openNextSale() override { ++nextSales; }

    bool isReturn = false;
    bool countItems = false;
    std::optional<AttachedCard> card;
    bool print = true;
    QStringList pole;
    // These let a test tell a settlement, which printed once and opened one next sale, from a
    // cancel, which leaves nextSales at 0.
    int printed = 0;
    int nextSales = 0;
};

} // namespace

// The payment dialog offscreen over a bill rung up in the till's own datasets.
class PaymentDialogTest : public TillTest
{
protected:
    void SetUp() override
    {
        TillTest::SetUp();
        // When the base fixture skipped the test, the rest of the setup is left undone.
        if (IsSkipped())
            return;
        session.CurPosID = PosId;
        session.CurQiJian = QStringLiteral("202403");
        session.CurOperName = QStringLiteral("张三");
        session.CurModRights = QStringLiteral("完全权限");
        // ConnectChainServer below is handed this setting's value, so it must be set first.
        settings.setText(QStringLiteral("Local_CSMS"), QStringLiteral("本地模式"));
        // TFM_Data is built over this session and these settings, so both are filled in before it.
        data = std::make_unique<TFM_Data>(TFM_Data::Environment{database().programDir()}, session, settings);
        ASSERT_TRUE(data->ConnectDatabase().ok);
        data->ConnectChainServer(settings.text(QStringLiteral("Local_CSMS")), QString());
        data->openBill();
        // A1's stock reads 10 before settlement and 7 after its lines of 2 and 1 are sold.
        addGoods("A1", "0101", "2", "10");
        addGoods("S1", "0201", "0", "0");
        DataSet &header = data->ADO_XSOutDepot_M();
        ASSERT_TRUE(header.append());
        header.setValue("FDepotNO", Warehouse);
        ASSERT_TRUE(header.post());
        // The header's DH, read after the post, is the bill number that every line and every query
        // below uses.
        number = header.text("DH");
        // 2 × 30 + 1 × 40 gives the 100 that the tests expect as the receivable.
        addLine("A1", "0101", "2", "30");
        addLine("A1", "0101", "1", "40");
    }
    void TearDown() override
    {
        // The dialog was built over *data, so it is destroyed first.
        dialog.reset();
        data.reset();
        TillTest::TearDown();
    }

    // Appends a detail line to the open bill with FJE set to qty × price; a line of -5 at 30 adds
    // -150 and turns the 100 bill into a -50 return. A non-empty kind sets XFType, as the
    // count-item test does. An ASSERT failing here returns from this helper only, not from the
    // test.
    void addLine(const QString &code, const QString &category, const QString &qty, const QString &price,
                 const QString &kind = QString())
    {
        DataSet &lines = data->ADO_XSOutDepot_D();
        lines.append();
        lines.setValue("DH", number);
        lines.setValue("Fincode", code);
        lines.setValue("FMemo", category);
        lines.setValue("FSL", qty);
        lines.setValue("FDJ", price);
        // Both parses are dereferenced unchecked, so qty and price must be valid decimal text.
        lines.setValue("FJE", (*Decimal::parse(qty) * *Decimal::parse(price)).toString());
        if (!kind.isEmpty())
            lines.setValue("XFType", kind);
        ASSERT_TRUE(lines.post());
    }

    void addCard(const QString &storedValue)
    {
        // Stores card M001 with the given stored value and points the checkout's card at it, so
        // attachedCard() reports it to a dialog opened afterwards.
        Sql::exec(db(), "insert into ICCardMsg(CardNo,CardStat,isJF,CZ_JinE,JF_FenShu) values('M001','启用','禁用',?,0)",
                  {storedValue});
        AttachedCard card;
        card.id = Sql::scalar(db(), "select id from ICCardMsg where CardNo='M001'");
        card.cardNo = QStringLiteral("M001");
        card.storedValue = *Decimal::parse(storedValue);
        checkout.card = card;
    }

    // Builds a fresh dialog, replacing any open one, over the current bill, settings, session and
    // checkout, then waits until it is active, because keys are sent to the focused widget.
    TFM_SK &open(bool withCountRow = false)
    {
        dialog = std::make_unique<TFM_SK>(*data, settings, session, checkout);
        dialog->applyLayout(LayoutPaymentDialog(settings, withCountRow));
        dialog->show();
        QApplication::setActiveWindow(dialog.get());
        EXPECT_TRUE(QTest::qWaitForWindowActive(dialog.get()));
        return *dialog;
    }

    QLineEdit *box(const char *name) const { return dialog->box(QString::fromLatin1(name)); }
    TFM_SK &sk() const { return *dialog; }
    QString shown(const char *name) const { return box(name)->text(); }
    // Focus first, then clear, so the typed text replaces what the dialog proposed; the box is
    // left only by the next key or click.
    void type(const char *name, const char *text)
    {
        box(name)->setFocus();
        box(name)->clear();
        QTest::keyClicks(box(name), QString::fromUtf8(text));
    }
    // The key goes to whatever has focus, so the dialog's own focus moves decide where the next
    // key lands.
    void key(int key) { QTest::keyClick(QApplication::focusWidget(), Qt::Key(key)); }

    RecordingPrompt prompt;
    TestCheckout checkout;
    std::unique_ptr<TFM_Data> data;
    std::unique_ptr<TFM_SK> dialog;
    QString number;
};

// With SK_CZ at 启用 and a card of 60, the 100 due is split into 60 of stored value and 40 in cash.
// The height is 130 + 2 rows × 34 + 200 = 398.
TEST_P(PaymentDialogTest, OnShowTheReceivableIsProposedFromTheCardThenInCash)
{
    settings.setText("SK_CZ", "启用");
    addCard("60");
    TFM_SK &sk = open();
    EXPECT_EQ(sk.objectName(), "FM_SK");
    EXPECT_EQ(sk.windowTitle(), "收款");
    EXPECT_EQ(shown("DBEditEh4"), "100");
    EXPECT_EQ(shown("DBEditEh3"), "100");
    EXPECT_EQ(shown("DBEditEh6"), "60");
    EXPECT_EQ(shown("DBEditEh1"), "40");
    EXPECT_EQ(shown("DBEditEh11"), "0");
    EXPECT_EQ(QApplication::focusWidget(), box("DBEditEh5"));
    EXPECT_EQ(sk.height(), 130 + 2 * 34 + 200);
    // The amounts are pending edits of the bill's header.
    EXPECT_EQ(data->ADO_XSOutDepot_M().text("CZ_JE"), "60");
    EXPECT_TRUE(data->ADO_XSOutDepot_M().isEditing());
}

// The checkout holds the bill's amount on the header as the lines change; the dialog reads the
// bill again, so it stores the amount first.
TEST_P(PaymentDialogTest, TheAmountTheCheckoutHeldIsStoredBeforeTheBillIsRead)
{
    // FJE is set without a post, so it stays a pending edit. Finding 100 stored afterwards shows
    // the dialog posted it.
    data->ADO_XSOutDepot_M().setValue("FJE", "100");
    open();
    EXPECT_EQ(Decimal::fromVariant(Sql::scalar(db(), "select FJE from XS_OutDepot_M where DH=?", {number})).toString(), "100");
    EXPECT_EQ(data->ADO_XSOutDepot_M().text("FJE"), "100");
}

// A discount of 10 lowers the due to 90 and 50 in cash leaves change of -40. Adding 60 on the bank
// card makes 110 tendered, so the change becomes 20.
TEST_P(PaymentDialogTest, KeysWalkTheBoxesRecalculateAndF8Settles)
{
    settings.setText("SK_YH", "启用");
    TFM_SK &sk = open();
    type("DBEditEh5", "10");
    key(Qt::Key_Return); // discount -> cash
    EXPECT_EQ(QApplication::focusWidget(), box("DBEditEh1"));
    EXPECT_EQ(shown("DBEditEh3"), "90");
    type("DBEditEh1", "50");
    key(Qt::Key_Return); // cash -> bank card
    EXPECT_EQ(QApplication::focusWidget(), box("DBEditEh8"));
    EXPECT_EQ(shown("DBEditEh7"), "50");
    EXPECT_EQ(shown("DBEditEh2"), "-40");
    EXPECT_EQ(checkout.pole.last(), "3:50");
    type("DBEditEh8", "60");
    key(Qt::Key_Return); // the last tender -> change
    EXPECT_EQ(QApplication::focusWidget(), box("DBEditEh2"));
    EXPECT_EQ(shown("DBEditEh2"), "20");
    key(Qt::Key_Return); // change -> memo
    EXPECT_EQ(QApplication::focusWidget(), box("DBEditEh12"));
    box("DBEditEh12")->insert(QStringLiteral("会员日"));
    key(Qt::Key_Return); // memo -> 确定
    EXPECT_EQ(QApplication::focusWidget(), sk.findChild<QPushButton *>("TeThemeButton1"));
    key(Qt::Key_F8);

    EXPECT_EQ(prompt.texts(), QStringList{"收款成功！"});
    EXPECT_EQ(sk.result(), QDialog::Accepted);
    EXPECT_EQ(checkout.printed, 1);
    EXPECT_EQ(checkout.nextSales, 1);
    // count() is 1 once the bill is settled and 0 while it is not.
    EXPECT_EQ(count("select isFlag from XS_OutDepot_M where DH=?", {number}), 1);
    EXPECT_EQ(Sql::scalar(db(), "select FMemo from XS_OutDepot_M where DH=?", {number}).toString(), "会员日");
    // Change comes out of the cash: 30 of the 50 handed over is kept.
    QSqlQuery rows = Sql::exec(db(), "select FGroup, FJE from ShouKuan where FDH=? order by id", {number});
    QStringList ledger;
    while (rows.next())
        ledger << rows.value(0).toString() + ' ' + Decimal::fromVariant(rows.value(1)).toString();
    // The rows balance: 100 - 30 - 60 - 10 = 0, with the receivable positive and each tender and
    // the discount negative.
    EXPECT_EQ(ledger, (QStringList{"应收 100", "现金 -30", "银行卡 -60", "优惠 -10"}));
    // A1 stood at 10, and the 2 and 1 sold leave 7.
    EXPECT_EQ(Sql::scalar(db(), "select FSL from NowDepot where Fincode='A1'").toString().toDouble(), 7);
}

// 99 in cash against 100 due is refused on F8. Escape then closes the dialog without opening the
// next sale.
TEST_P(PaymentDialogTest, TooLittleTenderedKeepsTheDialogOnTheCashBox)
{
    TFM_SK &sk = open();
    type("DBEditEh1", "99");
    key(Qt::Key_F8);
    EXPECT_EQ(prompt.texts(), QStringList{"收款金额不能小于实收金额！"});
    EXPECT_TRUE(sk.isVisible());
    EXPECT_EQ(QApplication::focusWidget(), box("DBEditEh1"));
    EXPECT_EQ(count("select isFlag from XS_OutDepot_M where DH=?", {number}), 0);
    key(Qt::Key_Escape);
    EXPECT_FALSE(sk.isVisible());
    EXPECT_EQ(checkout.nextSales, 0);
}

// Rights are quoted module names. Without the discount right the box is read-only and F6 is
// refused, with the focus left on cash.
TEST_P(PaymentDialogTest, ADiscountNeedsTheRightAndMayNotExceedTheAmount)
{
    session.CurModRights = QStringLiteral("'前台:前台收款'");
    open();
    EXPECT_TRUE(box("DBEditEh5")->isReadOnly());
    box("DBEditEh1")->setFocus();
    key(Qt::Key_F6);
    EXPECT_EQ(prompt.texts(), QStringList{"您无此模块操作权限！"});
    EXPECT_EQ(QApplication::focusWidget(), box("DBEditEh1"));
    // Dropping the dialog lets the next open() read the new rights.
    dialog.reset();

    prompt.messages.clear();
    session.CurModRights = QStringLiteral("'前台:前台收款','前台:修改折扣'");
    open();
    type("DBEditEh5", "10");
    key(Qt::Key_Return);
    EXPECT_EQ(shown("DBEditEh3"), "90");
    // A discount typed again is measured against the receivable, not against the last one's result.
    type("DBEditEh5", "95");
    key(Qt::Key_Return);
    EXPECT_EQ(shown("DBEditEh3"), "5");
    // 101 exceeds the receivable of 100; the refusal leaves the due at the 5 left by the 95
    // before.
    type("DBEditEh5", "101");
    key(Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_EQ(prompt.texts(), QStringList{"优惠金额有误！"});
    EXPECT_EQ(QApplication::focusWidget(), box("DBEditEh5"));
    EXPECT_EQ(shown("DBEditEh3"), "5");
}

// Stored value typed with no card attached asks for a swipe; with a card of 20, a charge of 30 is
// refused for the balance.
TEST_P(PaymentDialogTest, StoredValueNeedsACardThatCoversIt)
{
    settings.setText("SK_CZ", "启用");
    open();
    type("DBEditEh6", "10");
    key(Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_EQ(prompt.texts(), QStringList{"请先刷卡！"});
    EXPECT_EQ(QApplication::focusWidget(), box("DBEditEh6"));
    dialog.reset();

    prompt.messages.clear();
    addCard("20");
    open();
    type("DBEditEh6", "30");
    key(Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_EQ(prompt.texts(), QStringList{"储值卡余额不足！"});
}

// A sale's tenders take money and a return's give it back; what is no amount is refused too. The
// box keeps the cursor and the amounts stay as they were.
TEST_P(PaymentDialogTest, ATenderAgainstTheBillsSignOrNoAmountIsRefused)
{
    settings.setText("SK_CZ", "启用");
    settings.setText("SK_YH", "启用");
    // A balance of 500 covers every stored value typed below, so no refusal here comes from the
    // balance.
    addCard("500");
    struct Case
    {
        const char *name;
        bool isReturn;
        const char *box;
        const char *typed;
    };
    // Each case is refused twice, once as Return leaves the box and once as the 确定 button is
    // clicked from it.
    const Case cases[] = {
        {"stored value -100 on a sale", false, "DBEditEh6", "-100"},
        {"cash -5 on a sale", false, "DBEditEh1", "-5"},
        {"a bank card of -1 on a sale", false, "DBEditEh8", "-1"},
        {"a minus alone", false, "DBEditEh1", "-"},
        {"five decimals", false, "DBEditEh1", "1.23456"},
        {"beyond any till's amount", false, "DBEditEh8", "99999999999999"},
        {"cash taken on a return", true, "DBEditEh1", "10"},
        {"stored value taken on a return", true, "DBEditEh6", "20"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        prompt.messages.clear();
        // The last case leaves isReturn true, so the dialog opened after the loop treats the bill
        // as a return.
        checkout.isReturn = c.isReturn;
        open();
        type(c.box, c.typed);
        const PaymentAmounts before = sk().amounts(); // the box left before was taken
        key(Qt::Key_Return);
        QApplication::processEvents();
        EXPECT_EQ(prompt.texts(), QStringList{"收款金额有误！"});
        EXPECT_EQ(QApplication::focusWidget(), box(c.box));
        // The refused box must leave the tendered total as it stood before the box was left.
        EXPECT_EQ(sk().amounts().tendered, before.tendered);
        key(Qt::Key_F8);
        EXPECT_TRUE(sk().isVisible()) << "the refused box is left before anything settles";
        // The button clicked straight from the box: the box is left, refused and said once.
        type(c.box, c.typed);
        prompt.messages.clear();
        // The click takes the focus off the box, so the box's check and the settlement meet in one
        // click, and only one message may result.
        QTest::mouseClick(sk().findChild<QPushButton *>("TeThemeButton1"), Qt::LeftButton);
        QApplication::processEvents();
        EXPECT_EQ(prompt.texts(), QStringList{"收款金额有误！"});
        EXPECT_TRUE(sk().isVisible());
        dialog.reset();
    }
    // After every case no bill is settled and the card still holds its 500.
    EXPECT_EQ(count("select count(*) from XS_OutDepot_M where isFlag=1"), 0);
    EXPECT_EQ(Sql::scalar(db(), "select CZ_JinE from ICCardMsg").toString().toDouble(), 500);

    // A return's amounts are below zero: passing over its read-only boxes refuses nothing.
    addLine("A1", "0101", "-5", "30");
    prompt.messages.clear();
    open();
    EXPECT_EQ(shown("DBEditEh4"), "-50");
    // The focus passes from the read-only receivable box to cash without anything typed.
    box("DBEditEh4")->setFocus();
    box("DBEditEh1")->setFocus();
    QApplication::processEvents();
    EXPECT_TRUE(prompt.messages.isEmpty()) << prompt.texts().join(u'|').toStdString();
}

// Tenders other than cash reach at most the amount due, or what is over leaves as change: a card
// or bank card beyond it is refused as its box is left, and the settlement refuses what a discount
// typed afterwards left beyond it.
TEST_P(PaymentDialogTest, CardTendersBeyondTheAmountDueAreNotPaidOutAsChange)
{
    // The card of 500 covers the whole 100, so all of it is proposed as stored value. Any bank
    // card amount then takes the non-cash total past the due, as 5 does here.
    settings.setText("SK_CZ", "启用");
    settings.setText("SK_YH", "启用");
    addCard("500");
    TFM_SK &sk = open();
    EXPECT_EQ(shown("DBEditEh6"), "100"); // proposed from the card
    type("DBEditEh8", "5");
    key(Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_EQ(prompt.texts(), QStringList{"现金以外的收款合计不能大于实收金额！"});
    EXPECT_EQ(QApplication::focusWidget(), box("DBEditEh8"));
    type("DBEditEh8", "0");
    key(Qt::Key_Return);

    prompt.messages.clear();
    // A later discount of 10 lowers the due to 90 while 100 stays on the card, so F8 refuses to
    // settle.
    type("DBEditEh5", "10");
    key(Qt::Key_Return);
    key(Qt::Key_F8);
    EXPECT_EQ(prompt.texts(), QStringList{"现金以外的收款合计不能大于实收金额！"});
    EXPECT_TRUE(sk.isVisible());
    EXPECT_EQ(count("select isFlag from XS_OutDepot_M where DH=?", {number}), 0);

    prompt.messages.clear();
    // 90 on the card matches the new due and settles. The card drops from 500 to 410.
    type("DBEditEh6", "90");
    key(Qt::Key_Return);
    key(Qt::Key_F8);
    EXPECT_EQ(prompt.texts(), QStringList{"收款成功！"});
    QSqlQuery rows = Sql::exec(db(), "select FGroup, FJE from ShouKuan where FDH=? order by id", {number});
    QStringList ledger;
    while (rows.next())
        ledger << rows.value(0).toString() + ' ' + Decimal::fromVariant(rows.value(1)).toString();
    EXPECT_EQ(ledger, (QStringList{"应收 100", "储值卡 -90", "优惠 -10"}));
    EXPECT_EQ(Sql::scalar(db(), "select CZ_JinE from ICCardMsg").toString().toDouble(), 410);
}

// A discount follows the bill's sign as the tenders do: -5 would settle a sale of 100 at 105, and
// 5 on a return would give back more than it returns.
TEST_P(PaymentDialogTest, ADiscountAgainstTheBillsSignIsRefused)
{
    // Both rounds use the same bill; the second adds -150 first, so the return stands at -50 when
    // a discount of 5 is typed.
    for (const bool isReturn : {false, true}) {
        SCOPED_TRACE(isReturn ? "return" : "sale");
        if (isReturn)
            addLine("A1", "0101", "-5", "30");
        checkout.isReturn = isReturn;
        prompt.messages.clear();
        open();
        type("DBEditEh5", isReturn ? "5" : "-5");
        key(Qt::Key_Return);
        QApplication::processEvents();
        EXPECT_EQ(prompt.texts(), QStringList{"优惠金额有误！"});
        EXPECT_EQ(QApplication::focusWidget(), box("DBEditEh5"));
        EXPECT_EQ(shown("DBEditEh3"), isReturn ? "-50" : "100");
        dialog.reset();
    }
    EXPECT_EQ(count("select count(*) from XS_OutDepot_M where isFlag=1"), 0);
}

// The card holds one count of S1 while the bill asks for two. Touch mode widens the dialog to 691
// and shows the count row with the line's 20, making a receivable of 120, of which 100 is proposed
// in cash.
TEST_P(PaymentDialogTest, CountItemsShowTheirRowAndTheTouchKeypadTypes)
{
    Sql::exec(db(), "insert into ICJiCi_N(FCardNo,Fincode,FSL,FDJ,FJJ,FJE,FCBJE) values('M001','S1',1,10,0,10,0)");
    addCard("0");
    addLine("S1", "0201", "2", "10", "计次消费");
    checkout.countItems = true;
    settings.setText("QT_SKMS", "触屏模式");
    TFM_SK &sk = open(true);
    EXPECT_EQ(sk.width(), 691);
    EXPECT_TRUE(box("DBEditEh11")->isVisible());
    EXPECT_EQ(shown("DBEditEh11"), "20");
    EXPECT_EQ(shown("DBEditEh4"), "120");
    EXPECT_EQ(shown("DBEditEh1"), "100");
    box("DBEditEh1")->setFocus();
    box("DBEditEh1")->clear();
    // 5, 00, the dot and 5 make 500.5, and Back drops the last character, leaving "500.".
    for (const char *k : {"Key5", "Key00", "KeyDot", "Key5", "KeyBack"})
        sk.findChild<QPushButton *>(k)->click();
    EXPECT_EQ(shown("DBEditEh1"), "500.");
    box("DBEditEh1")->clear();
    sk.findChild<QPushButton *>("Key100")->click(); // types 100, then Enter: on to the change
    EXPECT_EQ(QApplication::focusWidget(), box("DBEditEh2"));
    EXPECT_EQ(shown("DBEditEh7"), "120");
    // 100 in cash and 20 on the count card make the 120 tendered; settlement then fails at the
    // count check.
    key(Qt::Key_F8);
    // Two counts asked of a card holding one: nothing is settled and the bill stays open.
    EXPECT_EQ(prompt.texts(), QStringList{"审核失败！项目：“商品S1” 计次数量不足！"});
    EXPECT_EQ(sk.result(), QDialog::Rejected);
    EXPECT_FALSE(sk.isVisible());
    EXPECT_EQ(count("select isFlag from XS_OutDepot_M where DH=?", {number}), 0);
    // The stock, the unsettled flag and the header's bill number all show that nothing of the
    // settlement remained.
    EXPECT_EQ(Sql::scalar(db(), "select FSL from NowDepot where Fincode='A1'").toString().toDouble(), 10);
    EXPECT_EQ(data->ADO_XSOutDepot_M().text("DH"), number);
}

INSTANTIATE_DB_TEST_SUITE(PaymentDialogTest);
