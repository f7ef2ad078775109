/*
 * Checks that each look-up list, opened from a live checkout, writes its pick into the open bill,
 * and that closing it without a pick leaves the bill as it was. atTheCheckout starts the till as
 * the fixture's cashier and registers a checkout hook that plugs the look-ups in. The hook runs
 * the scenario once the checkout is shown, then rejects it. Within a scenario, whileShown is
 * always given the look-up's steps before the key or button that opens the list is pressed. The
 * touch test follows the same path through the touch checkout's buttons.
 */
#include "LookUpFixture.h"

#include "pos/ui/CheckoutWindow.h"
#include "pos/ui/TFM_SF.h"
#include "pos/ui/TFM_SF_CP.h"
#include "pos/ui/TouchCheckoutWindow.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

// The look-ups as pickers of a real keyboard checkout, opened from the main window by a logged-in
// cashier: each pick writes into the open bill, and closing without a pick writes nothing.
class TillLookUpPickTest : public LookUpTest
{
protected:
    void SetUp() override
    {
        LookUpTest::SetUp();
        if (IsSkipped())
            return;
        // Three goods share the mnemonic prefix, so typing it matches several and opens the list
        // instead of entering one line.
        for (const char *code : {"P1", "P2", "P3"}) {
            Goods g{code};
            g.mnemonic = QStringLiteral("KL") + code; // "KL" names all three
            addGoods(g);
        }
        // Card 8001 has counting enabled and a count balance for J1 of 3 at 25, totalling 75. J1's
        // FJQJ of 12 is what the count line later carries in FJJ.
        Card counted{"8001"};
        counted.countFlag = "启用";
        addCard(counted);
        addGoods({"J1", "30", "0301"});
        Sql::exec(db(), "update Goods set FJQJ=12 where FIncode='J1'");
        Sql::exec(db(), "insert into ICJiCi_N(FCardNo, Fincode, FSL, FDJ, FJE) values ('8001', 'J1', 3, 25, 75)");
    }

    // The checkout opened by the main window's action; `scenario` runs while it is shown.
    void atTheCheckout(const std::function<void(TFM_SF &)> &scenario)
    {
        startAs();
        // Item lists are loaded before the default client is set.
        main->settings().loadItemLists(db());
        main->settings().setText(SettingDefinitions::DefaultClient, "零售客户");
        // scenario is copied into the hook so it outlives this call. The inner timer runs it on
        // the shown checkout, and done(Rejected) ends the checkout so runAction returns.
        registerCheckoutWindow(*main, {[this, scenario](TillCheckout &checkout) {
                                           plugInLookUps(*main, checkout);
                                           QTimer::singleShot(0, &checkout, [&checkout, scenario] {
                                               scenario(static_cast<TFM_SF &>(checkout));
                                               checkout.done(QDialog::Rejected);
                                           });
                                       },
                                       {}});
        EXPECT_TRUE(main->runAction("A_ShouKuan"));
    }

    static QLineEdit *edit(TFM_SF &checkout, const char *name) { return checkout.control<QLineEdit>(name); }
    static void key(TFM_SF &checkout, int k) { QTest::keyClick(edit(checkout, "Edit1"), Qt::Key(k)); }
    // Sets the whole text at once, then Return, the same as a scan followed by Enter.
    static void enter(TFM_SF &checkout, const QString &text)
    {
        edit(checkout, "Edit1")->setText(text);
        QTest::keyClick(edit(checkout, "Edit1"), Qt::Key_Return);
    }
    static QStringList lineCodes(TFM_SF &checkout) { return lineCodesOf(checkout.bill()); }
    // The bill's lines as their Fincode values, in line order.
    static QStringList lineCodesOf(CheckoutBill &bill) { return column(bill.lines(), "Fincode"); }
};

// Several goods for a typed text: the goods page lists the entry's matches; Enter on a row enters
// its line, closing the list enters nothing. F3 and Enter on an empty box open the same list.
TEST_P(TillLookUpPickTest, TheGoodsPickEntersTheChosenGoodsOnly)
{
    atTheCheckout([&](TFM_SF &checkout) {
        whileShown([&](TillLookUp &window) {
            EXPECT_EQ(window.currentPage(), TillLookUp::GoodsPage);
            EXPECT_EQ(window.findChild<QLineEdit *>("Edit1")->text(), "KL");
            DataSet &rows = *window.rows(TillLookUp::GoodsPage);
            EXPECT_EQ(column(rows, "FIncode"), (QStringList{"P1", "P2", "P3"}));
            // Row 1 of P1, P2, P3 is P2.
            rows.setCurrentRow(1);
            QTest::keyClick(window.grid(TillLookUp::GoodsPage)->view(), Qt::Key_Return);
        });
        enter(checkout, "KL");
        EXPECT_EQ(lineCodes(checkout), QStringList{"P2"});
        // After a pick the entry box is emptied for the next scan.
        EXPECT_EQ(edit(checkout, "Edit1")->text(), "");

        whileShown([](TillLookUp &window) { EXPECT_EQ(window.rows(TillLookUp::GoodsPage)->rowCount(), 3); });
        enter(checkout, "KL"); // closed without a pick
        EXPECT_EQ(lineCodes(checkout), QStringList{"P2"});

        // A query for P3 followed by a double-click picks P3, the first of the two P3 lines
        // expected below.
        whileShown([](TillLookUp &window) {
            window.findChild<QLineEdit *>("Edit1")->setText("P3");
            click(window, "GoodsQuery");
            emit window.grid(TillLookUp::GoodsPage)->view()->doubleClicked({});
        });
        key(checkout, Qt::Key_F3);
        whileShown([](TillLookUp &window) { click(window, "GoodsOK"); }); // the list as it was left
        // Return on the now-empty box opens the list once more, and GoodsOK picks its current row,
        // P3 again.
        QTest::keyClick(edit(checkout, "Edit1"), Qt::Key_Return);
        EXPECT_EQ(lineCodes(checkout), (QStringList{"P2", "P3", "P3"}));
        // Each of the three picks is also stored as a detail row of the bill.
        EXPECT_EQ(count("select count(*) from XS_OutDepot_D where DH=?", {checkout.bill().billNo()}), 3);
        EXPECT_EQ(edit(checkout, "DBEditEh3")->text(), "30");
        // PickCaller is empty again once the picks are done.
        EXPECT_EQ(main->session().PickCaller, "");
    });
    EXPECT_TRUE(prompt.messages.isEmpty()) << prompt.texts().join('|').toStdString();
}

// F2: the staff pick becomes the bill's salesperson, stored and shown; closing keeps the one before.
TEST_P(TillLookUpPickTest, TheStaffPickSetsTheSalesperson)
{
    atTheCheckout([&](TFM_SF &checkout) {
        whileShown([](TillLookUp &window) {
            DataSet &rows = *window.rows(TillLookUp::StaffPage);
            EXPECT_EQ(column(rows, "FName"), QStringList{"张三"});
            click(window, "StaffOK");
        });
        key(checkout, Qt::Key_F2);
        const QString dh = checkout.bill().billNo();
        // The pick stores the staff number in the bill's FFZR column and shows the name in the
        // combo.
        EXPECT_EQ(Sql::scalar(db(), "select FFZR from XS_OutDepot_M where DH=?", {dh}).toString(), "07");
        EXPECT_EQ(checkout.control<QComboBox>("DBComboBoxEh2")->currentText(), "张三");

        addStaff("08", "李四", "pw8");
        // 李四 is made current but not picked, so the salesperson stays 07.
        whileShown([](TillLookUp &window) { window.rows(TillLookUp::StaffPage)->last(); });
        key(checkout, Qt::Key_F2); // closed without a pick
        EXPECT_EQ(Sql::scalar(db(), "select FFZR from XS_OutDepot_M where DH=?", {dh}).toString(), "07");
    });
}

// F8 twice: the member list's pick goes into the card box, and the checkout checks the card.
TEST_P(TillLookUpPickTest, TheMemberPickAttachesTheCardAfterTheCheck)
{
    atTheCheckout([&](TFM_SF &checkout) {
        // The first F8 goes to Edit1; the list opens only on the second, from the card box.
        key(checkout, Qt::Key_F8);
        whileShown([](TillLookUp &window) { window.reject(); });
        QTest::keyClick(edit(checkout, "MaskEdit1"), Qt::Key_F8); // closed without a pick
        EXPECT_FALSE(checkout.attachedCard());
        EXPECT_EQ(edit(checkout, "MaskEdit1")->text(), "");

        whileShown([](TillLookUp &window) {
            window.findChild<QLineEdit *>("Edit3")->setText("8001");
            click(window, "MemberQuery");
            QTest::keyClick(window.grid(TillLookUp::MemberPage)->view(), Qt::Key_Return);
        });
        QTest::keyClick(edit(checkout, "MaskEdit1"), Qt::Key_F8);
        ASSERT_TRUE(checkout.attachedCard());
        EXPECT_EQ(checkout.attachedCard()->cardNo, "8001");
        // The picked card is attached only after the checkout's own card check, and is shown in
        // the bill's card field.
        EXPECT_EQ(edit(checkout, "DBEditEh6")->text(), "8001");
    });
}

// F4: the card's count items; a pick appends the count line at the item's price and marks the bill
// for the payment's count row; closing appends nothing. The conditions are fixed to the card.
TEST_P(TillLookUpPickTest, TheCountItemPickAppendsACountLine)
{
    atTheCheckout([&](TFM_SF &checkout) {
        // The card is read first and must be accepted, so F4 opens the list fixed to that card.
        ASSERT_EQ(checkout.bill().ReadMemberCard("8001", {}).kind, MemberCardCheck::Outcome::Kind::Accepted);
        whileShown([](TillLookUp &window) {
            EXPECT_EQ(window.windowTitle(), "会员卡计次余额调阅");
            EXPECT_FALSE(window.findChild<QGroupBox *>("GroupBox8")->isEnabled());
            EXPECT_EQ(window.findChild<QLineEdit *>("Edit7")->text(), "8001");
        });
        key(checkout, Qt::Key_F4); // closed without a pick
        EXPECT_TRUE(lineCodes(checkout).isEmpty());
        EXPECT_FALSE(checkout.holdsCountItems());

        // Return on the item grid picks the card's one item, J1.
        whileShown([](TillLookUp &window) { QTest::keyClick(window.itemGrid()->view(), Qt::Key_Return); });
        key(checkout, Qt::Key_F4);
        DataSet &lines = checkout.bill().lines();
        EXPECT_EQ(lineCodes(checkout), QStringList{"J1"});
        EXPECT_EQ(lines.text("XFType"), "计次消费");
        // FSL is 1, and the three prices are 25, the balance's FDJ (75 / 3). FZK is 100, and FJJ
        // is 12 from J1's FJQJ.
        EXPECT_EQ(lines.text("FSL") + u'|' + lines.text("FYSDJ") + u'|' + lines.text("FDJ") + u'|' + lines.text("FJE") + u'|'
                      + lines.text("FZK") + u'|' + lines.text("FJJ"),
                  "1|25|25|25|100|12");
        EXPECT_TRUE(checkout.holdsCountItems());
        EXPECT_EQ(edit(checkout, "Edit8")->text(), "计次消费");
        EXPECT_EQ(edit(checkout, "DBEditEh3")->text(), "25");
        EXPECT_EQ(main->session().PickCaller, "");
        // After the pick, the shared look-up window's conditions are enabled and Edit7 is emptied
        // again, so a later opening is not fixed to this card.
        EXPECT_TRUE(lookUp().findChild<QGroupBox *>("GroupBox8")->isEnabled());
        EXPECT_EQ(lookUp().findChild<QLineEdit *>("Edit7")->text(), "");
    });
    EXPECT_TRUE(prompt.messages.isEmpty()) << prompt.texts().join('|').toStdString();
}

// The touch checkout asks the same lists: a several-goods match enters the goods picked, 查会员
// attaches the card picked after its check, 计次品项 appends the count line and marks the bill.
TEST_P(TillLookUpPickTest, TheTouchCheckoutTakesThePicksOfTheSameLists)
{
    startAs();
    main->settings().loadItemLists(db());
    main->settings().setText(SettingDefinitions::DefaultClient, "零售客户");
    // Touch mode is set before the action, and makeTouchCheckout in the registration makes the
    // checkout a touch one.
    main->settings().setText("QT_SKMS", "触屏模式");
    bool ran = false;
    // ran records that the scenario started at all, since an ASSERT inside the lambda only leaves
    // the lambda.
    registerCheckoutWindow(*main, {[this, &ran](TillCheckout &checkout) {
                                       plugInLookUps(*main, checkout);
                                       QTimer::singleShot(0, &checkout, [&checkout, &ran, this] {
                                           auto *touch = dynamic_cast<TFM_SF_CP *>(&checkout);
                                           ASSERT_TRUE(touch);
                                           ran = true;
                                           auto *entry = touch->control<QLineEdit>("Edit2");
                                           whileShown([](TillLookUp &window) {
                                               DataSet &rows = *window.rows(TillLookUp::GoodsPage);
                                               EXPECT_EQ(column(rows, "FIncode"), (QStringList{"P1", "P2", "P3"}));
                                               // Row 2 of P1, P2, P3 is P3.
                                               rows.setCurrentRow(2);
                                               QTest::keyClick(window.grid(TillLookUp::GoodsPage)->view(), Qt::Key_Return);
                                           });
                                           entry->setText("KL");
                                           QTest::keyClick(entry, Qt::Key_Return);
                                           EXPECT_EQ(lineCodesOf(touch->bill()), QStringList{"P3"});
                                           whileShown([](TillLookUp &window) { window.reject(); });
                                           entry->setText("KL");
                                           QTest::keyClick(entry, Qt::Key_Return); // closed without a pick
                                           EXPECT_EQ(lineCodesOf(touch->bill()), QStringList{"P3"});

                                           // 会员卡 first, then BtnFindMember opens the member list.
                                           touch->commandButton("会员卡")->click();
                                           whileShown([](TillLookUp &window) {
                                               window.findChild<QLineEdit *>("Edit3")->setText("8001");
                                               click(window, "MemberQuery");
                                               QTest::keyClick(window.grid(TillLookUp::MemberPage)->view(), Qt::Key_Return);
                                           });
                                           touch->findChild<QPushButton *>("BtnFindMember")->click();
                                           ASSERT_TRUE(touch->attachedCard());
                                           EXPECT_EQ(touch->attachedCard()->cardNo, "8001");

                                           whileShown([](TillLookUp &window) {
                                               QTest::keyClick(window.itemGrid()->view(), Qt::Key_Return);
                                           });
                                           // 计次品项 opens the count items of the card just attached.
                                           touch->commandButton("计次品项")->click();
                                           EXPECT_EQ(lineCodesOf(touch->bill()), (QStringList{"P3", "J1"}));
                                           EXPECT_TRUE(touch->holdsCountItems());
                                           EXPECT_EQ(main->session().PickCaller, "");
                                           // Rejecting the checkout ends it so runAction returns.
                                           checkout.done(QDialog::Rejected);
                                       });
                                   },
                                   makeTouchCheckout});
    EXPECT_TRUE(main->runAction("A_ShouKuan"));
    EXPECT_TRUE(ran);
    EXPECT_TRUE(prompt.messages.isEmpty()) << prompt.texts().join('|').toStdString();
}

INSTANTIATE_DB_TEST_SUITE(TillLookUpPickTest);
