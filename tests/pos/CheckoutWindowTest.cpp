/*
 * Drives the TFM_SF checkout window offscreen through its keys and entry boxes, then checks what
 * its edits and labels show against the XS_OutDepot_M and XS_OutDepot_D rows. The fixture adds
 * goods P1 at 10 and P2 at 20 and sets the discount rule before any test opens the window. open()
 * builds the window over the fixture's data module and sends every action request into the actions
 * list and the optional onAction callback, which stands in for the window that would open. Tests
 * that go through TFM_Main first drop the fixture's data module, then register a checkout hook
 * that records what the window shows and closes it. The suite is parameterised by SQL engine,
 * which GetParam reports.
 */
#include "CheckoutFixture.h"
#include "TillLogin.h"

#include "common/db/ServerClock.h"
#include "common/db/SqlDates.h"
#include "common/ui/CardSwipeFilter.h"
#include "pos/core/SaleLineChecks.h"
#include "pos/ui/CheckoutWindow.h"
#include "pos/ui/TFM_Login.h"
#include "pos/ui/TFM_Main.h"
#include "pos/ui/TFM_SF.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QStackedWidget>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

// The keyboard checkout offscreen on the real bill datasets, driven by its keys.
class CheckoutWindowTest : public CheckoutTest
{
protected:
    // P1 takes the default retail price of 10 and P2 is priced at 20. ZK_ZKGuZe is the rule behind
    // the card test's check that the goods' own rate comes first.
    void SetUp() override
    {
        CheckoutTest::SetUp();
        if (IsSkipped())
            return;
        addGoods({"P1"});
        addGoods({"P2", "20"});
        settings.setText("ZK_ZKGuZe", "单品折扣优先");
    }
    void TearDown() override
    {
        // The window was built over *data, so it is destroyed before the base teardown resets data
        // and never outlives the module it was given.
        window.reset();
        CheckoutTest::TearDown();
    }

    TFM_SF &open()
    {
        window = std::make_unique<TFM_SF>(*data, settings);
        // Each request is recorded as name, '/', and session.PickCaller as it stands during the
        // call, for example "A_XSFind/" when no caller is set. The hook always reports success.
        window->runAction = [this](const QString &name) {
            actions << name + u'/' + session.PickCaller;
            if (onAction)
                onAction(name);
            return true;
        };
        EXPECT_TRUE(window->prepare());
        window->show();
        window->activateWindow();
        // Key clicks only reach the entry box once the window is active, so the helper waits for
        // that.
        EXPECT_TRUE(QTest::qWaitForWindowActive(window.get()));
        return *window;
    }

    QLineEdit *edit(const char *name) const { return window->control<QLineEdit>(name); }
    QString label(const char *name) const { return window->control<QLabel>(name)->text(); }
    QWidget *entry() const { return edit("Edit1"); }
    void key(int k, Qt::KeyboardModifiers modifiers = Qt::NoModifier) { QTest::keyClick(entry(), Qt::Key(k), modifiers); }
    // The box is cleared first so earlier text cannot prefix the new entry. Return submits it.
    void type(QLineEdit *box, const QString &text)
    {
        box->clear();
        QTest::keyClicks(box, text);
        QTest::keyClick(box, Qt::Key_Return);
    }
    QString billNo() const { return edit("DBEditEh1")->text(); }
    int lines(const QString &dh) { return count("select count(*) from XS_OutDepot_D where DH=?", {dh}); }
    int bills(const QString &dh) { return count("select count(*) from XS_OutDepot_M where DH=?", {dh}); }
    bool panelShown() const { return window->control("Panel11")->isVisible(); }
    // Scheme CX001, enabled today all day, on the server's clock.
    void addSchemeOfToday(const QString &type, const QVariant &rate, const QString &target)
    {
        const QString today = SqlDates::dateText(serverNow(db()).date());
        Sql::exec(db(),
                  "insert into CuXiao(CXBH, CXType, CXName, ZKL, YXJiBie, sDate, eDate, sTime, eTime, sWeek1, sWeek2, sWeek3, "
                  "sWeek4, sWeek5, sWeek6, sWeek7, isQY, FDuiXiang) "
                  "values ('CX001', ?, '促销', ?, 1, ?, ?, '00:00:00', '23:59:59', 1, 1, 1, 1, 1, 1, 1, 1, ?)",
                  {type, rate, today, today, target.isEmpty() ? QVariant() : QVariant(target)});
    }
    QString page() const { return window->control<QStackedWidget>("SBook")->currentWidget()->objectName(); }

    std::unique_ptr<TFM_SF> window;
    QStringList actions;
    std::function<void(const QString &)> onAction;
};

TEST_P(CheckoutWindowTest, TheEntryBoxAndTheEditKeysPriceTheLine)
{
    open();
    // Entering P1 clears the entry box, and the amount box DBEditEh3 shows the new line's 10.
    type(edit("Edit1"), "P1");
    EXPECT_EQ(edit("Edit1")->text(), "");
    EXPECT_EQ(edit("DBEditEh3")->text(), "10");

    key(Qt::Key_F7);
    EXPECT_TRUE(panelShown());
    EXPECT_EQ(page(), "ZK");
    EXPECT_EQ(label("Label38"), "单品折扣(%)：");
    EXPECT_EQ(label("Label39"), "[F7,/]整单折扣切换");
    EXPECT_EQ(edit("Edit7")->text(), "100");
    // F7 pressed inside the discount box switches between single-line and whole-bill discount, and
    // the labels swap to match.
    QTest::keyClick(edit("Edit7"), Qt::Key_F7);
    EXPECT_EQ(label("Label38"), "整单折扣(%)：");
    EXPECT_EQ(label("Label39"), "[F7,/]单品折扣切换");
    QTest::keyClick(edit("Edit7"), Qt::Key_Escape);
    EXPECT_FALSE(panelShown());
    key(Qt::Key_Slash, Qt::KeypadModifier); // a closed panel starts single-line again
    EXPECT_EQ(label("Label38"), "单品折扣(%)：");
    // "9a0" is read as 90 percent, so the line comes to 10 × 90% = 9.
    type(edit("Edit7"), "9a0");              // digits only
    EXPECT_FALSE(panelShown());
    EXPECT_EQ(edit("DBEditEh3")->text(), "9");

    key(Qt::Key_Plus, Qt::KeypadModifier);
    EXPECT_EQ(page(), "SL");
    EXPECT_EQ(edit("Edit6")->text(), "1");
    // The quantity multiplies the discounted price: 3 × 9 = 27.
    type(edit("Edit6"), "3");
    EXPECT_EQ(edit("DBEditEh3")->text(), "27");

    key(Qt::Key_F5);
    EXPECT_EQ(page(), "DJ");
    // The entered price 12.5 then takes the line's 90 percent: 3 × 12.5 × 90% = 33.75. The
    // header's FJE follows the line.
    type(edit("Edit5"), "12.5.0");           // one point only
    EXPECT_EQ(window->bill().lines().text("FYSDJ"), "12.5");
    EXPECT_EQ(edit("DBEditEh3")->text(), "33.75");
    EXPECT_EQ(window->bill().header().text("FJE"), "33.75");

    // Without the rights the price and discount keys are refused; the quantity needs none.
    session.CurModRights = "'前台:前台收款'";
    key(Qt::Key_F5);
    key(Qt::Key_Asterisk, Qt::KeypadModifier);
    key(Qt::Key_F7);
    // One refusal is shown for each of F5, keypad asterisk and F7, and none of them opens the
    // panel.
    EXPECT_EQ(prompt.texts(), QStringList(3, "您无此模块操作权限！"));
    EXPECT_FALSE(panelShown());
    key(Qt::Key_F6);
    EXPECT_TRUE(panelShown());

    // A text that enters no line leaves the line before it as the cashier priced it.
    session.CurModRights = "完全权限";
    QTest::keyClick(edit("Edit6"), Qt::Key_Escape);
    key(Qt::Key_F7);
    // The discount is already 90, so the price stays at 33.75. The pair recorded next is what the
    // failed entry must leave untouched.
    type(edit("Edit7"), "90");
    const QString priced = window->bill().lines().text("FZK") + u'|' + edit("DBEditEh3")->text();
    EXPECT_EQ(priced, "90|33.75");
    // Earlier prompts are cleared so that only the unknown code's message is compared.
    prompt.messages.clear();
    type(edit("Edit1"), "NOSUCHGOODS");
    EXPECT_EQ(prompt.texts(), QStringList{"条码有误！"});
    EXPECT_EQ(window->bill().lines().text("FZK") + u'|' + edit("DBEditEh3")->text(), priced);

    // Delete voids the current line.
    type(edit("Edit1"), "P2");
    EXPECT_EQ(lines(billNo()), 2);
    // The newly entered P2 is the current line, so Delete removes it and the amount goes back to
    // P1's 33.75.
    key(Qt::Key_Delete);
    EXPECT_EQ(lines(billNo()), 1);
    EXPECT_EQ(edit("DBEditEh3")->text(), "33.75");
}

// A special price of today, all day, for at most 2 units of P1 per bill, on the server's clock.
TEST_P(CheckoutWindowTest, PromotionsPriceTheEnteredLineAndTheQuantityChanged)
{
    addSchemeOfToday("特价促销", QVariant(), "全部客户");
    // P1 sells at 6 under scheme CX001, limited to 2 units per bill.
    Sql::exec(db(), "insert into CuXiao_D(CXBH, Fincode, FTeJia, FXLFangShi, FXL_GSL) values ('CX001', 'P1', 6, '每单限量', 2)");
    open();
    type(edit("Edit1"), "P1");
    EXPECT_EQ(edit("DBEditEh3")->text(), "6");
    key(Qt::Key_Plus, Qt::KeypadModifier);
    type(edit("Edit6"), "4");
    EXPECT_EQ(window->bill().lines().text("FDJ"), "8"); // 2 at 6, 2 at the list price of 10
    // Four units come to 2 × 6 + 2 × 10 = 32, which shows as a unit price of 8.
    EXPECT_EQ(edit("DBEditEh3")->text(), "32");
    type(edit("Edit1"), "P2");                          // goods the scheme does not list
    // P2 adds its full 20: 32 + 20 = 52.
    EXPECT_EQ(edit("DBEditEh3")->text(), "52");
}

// A scanned goods under a rate discount is stored discounted by its insert alone: the entry's
// discount finds the rate in place and writes nothing more (a round trip less over a network).
TEST_P(CheckoutWindowTest, AScannedLineIsStoredDiscountedByItsInsertAlone)
{
    Goods discounted{"P7"};
    discounted.rate = "80";
    addGoods(discounted);
    // The trigger adds one row to LineUpdates for each update of a bill line, written in SQLite
    // syntax or as a plpgsql function, depending on the engine.
    Sql::run(db(), "create table LineUpdates (n integer)");
    if (GetParam() == SqlDialect::Engine::Sqlite) {
        Sql::run(db(), "create trigger CountLineUpdates after update on XS_OutDepot_D "
                       "begin insert into LineUpdates values (1); end");
    } else {
        Sql::run(db(), "create function count_line_updates() returns trigger language plpgsql as $$ "
                       "begin insert into LineUpdates values (1); return new; end $$");
        Sql::run(db(), "create trigger CountLineUpdates after update on XS_OutDepot_D "
                       "for each row execute function count_line_updates()");
    }
    open();
    type(edit("Edit1"), "P7");
    EXPECT_TRUE(prompt.texts().isEmpty());
    QSqlQuery line = Sql::exec(db(), "select FZK, FDJ, FJE from XS_OutDepot_D where Fincode='P7'");
    ASSERT_TRUE(line.next());
    // 10 at 80 percent is stored as rate 80, unit price 8 and amount 8.
    EXPECT_EQ(Decimal::fromVariant(line.value(0)).toString() + u'|' + Decimal::fromVariant(line.value(1)).toString() + u'|'
                  + Decimal::fromVariant(line.value(2)).toString(),
              "80|8|8");
    EXPECT_EQ(window->bill().lines().text("FJE"), "8");
    // No row here means the line was never updated after its insert.
    EXPECT_EQ(Sql::scalar(db(), "select count(*) from LineUpdates").toInt(), 0);
}

// A discount the line rule refuses ends the entry: no promotion prices the line after it, and the
// refusal is said once. A bill whose lines sum to nothing shows an amount of 0.
TEST_P(CheckoutWindowTest, ARefusedDiscountEndsTheEntryAndNoLinesShowAnAmountOfZero)
{
    // A whole-store discount of 85 with no target; with XS_DChengBen enabled, both it and P5's own
    // 80 percent would price the line below its cost of 9.
    addSchemeOfToday("全场折扣", 85, QString());
    Goods dear{"P5"};
    dear.rate = "80";
    addGoods(dear);
    Sql::exec(db(), "update Goods set FJQJ=9 where FIncode='P5'");
    settings.setText("XS_DChengBen", "启用");
    open();
    EXPECT_EQ(edit("DBEditEh3")->text(), "0");
    type(edit("Edit1"), "P5");
    // The below-cost refusal is said exactly once, even though two discounts could apply.
    EXPECT_EQ(prompt.texts(), QStringList{SaleLineChecks::BelowCostMessage});
    // Neither discount is kept: the line stays at rate 100 and amount 10.
    EXPECT_EQ(window->bill().lines().text("FZK") + u'|' + window->bill().lines().text("FJE"), "100|10");
    EXPECT_EQ(edit("DBEditEh3")->text(), "10");
    key(Qt::Key_Delete);
    EXPECT_EQ(edit("DBEditEh3")->text(), "0");
}

TEST_P(CheckoutWindowTest, BillKeysSwitchVoidSuspendAndResume)
{
    open();
    EXPECT_EQ(label("Label21"), "销售开单");
    const QString first = billNo();
    EXPECT_TRUE(first.startsWith("XS-101-"));

    // Ctrl+T turns the empty sale into a return: the sale's header is not stored, and the new bill
    // has the XT prefix and a red title.
    key(Qt::Key_T, Qt::ControlModifier);
    EXPECT_EQ(label("Label21"), "销售退单");
    EXPECT_EQ(window->control("Label21")->palette().color(QPalette::WindowText), QColor(Qt::red));
    EXPECT_TRUE(window->isReturnBill());
    EXPECT_EQ(bills(first), 0);
    const QString ret = billNo();
    EXPECT_TRUE(ret.startsWith("XT-101-"));
    type(edit("Edit1"), "P1");
    // Return lines are stored with negative quantities, and a quantity typed as 3 is stored as -3.
    EXPECT_EQ(window->bill().lines().text("FSL"), "-1");
    key(Qt::Key_F6);
    type(edit("Edit6"), "3");
    EXPECT_EQ(window->bill().lines().text("FSL"), "-3");

    key(Qt::Key_X, Qt::ControlModifier);
    EXPECT_EQ(label("Label21"), "销售开单");
    EXPECT_EQ(window->control("Label21")->palette().color(QPalette::WindowText), QColor(Qt::white));
    // Switching back to a sale discards the return together with its line.
    EXPECT_EQ(bills(ret) + lines(ret), 0);

    // F9 asks first.
    type(edit("Edit1"), "P1");
    const QString sale = billNo();
    // Only the first F9's question takes the queued false, so the line survives it; the second F9
    // voids the bill.
    prompt.answers = {false};
    key(Qt::Key_F9);
    EXPECT_EQ(lines(sale), 1);
    key(Qt::Key_F9);
    EXPECT_EQ(prompt.texts(), QStringList(2, "确认作废此单据吗？"));
    EXPECT_EQ(lines(sale), 0);
    // After the void only the fresh sale's header is left in the table.
    EXPECT_EQ(count("select count(*) from XS_OutDepot_M"), 1); // the new sale alone
    EXPECT_EQ(window->bill().lines().rowCount(), 0);

    // PageUp on a bill with lines suspends it; on an empty bill it opens the list, whose choice
    // becomes the current bill.
    type(edit("Edit1"), "P2");
    const QString suspended = billNo();
    prompt.messages.clear();
    key(Qt::Key_PageUp);
    EXPECT_EQ(prompt.texts(), QStringList{"挂单成功！"});
    EXPECT_EQ(lines(suspended), 1);
    const QString empty = billNo();
    EXPECT_NE(empty, suspended);
    EXPECT_EQ(window->bill().lines().rowCount(), 0);

    // onAction stands in for the suspended-bill list, picking the suspended bill.
    onAction = [&](const QString &) { window->resumeBill(suspended); };
    key(Qt::Key_PageUp);
    EXPECT_EQ(actions.last(), "A_GuaDanJieGua/挂单");
    EXPECT_EQ(session.PickCaller, "");
    // The empty bill that was left for the suspended one is not kept.
    EXPECT_EQ(bills(empty), 0);
    EXPECT_EQ(billNo(), suspended);
    EXPECT_EQ(edit("DBEditEh3")->text(), "20");

    // Nothing chosen: a new sale.
    window->bill().suspend();
    onAction = {};
    key(Qt::Key_PageUp);
    EXPECT_TRUE(billNo().startsWith("XS-"));
    EXPECT_NE(billNo(), suspended);
    EXPECT_EQ(label("Label21"), "销售开单");
}

TEST_P(CheckoutWindowTest, NavigationAndClosingKeepToThisTillsOwnBills)
{
    // Another till's bill and a back-office sales document, both open.
    Sql::exec(db(), "insert into XS_OutDepot_M(DH, FType, BCID, isFlag) values ('XS-102-20240300001', 'POS销售', 'BC-102-20240300001', 0)");
    Sql::exec(db(), "insert into XS_OutDepot_M(DH, FType, isFlag) values ('XS202403001', '销售出库', 0)");
    Sql::exec(db(), "insert into XS_OutDepot_D(DH, Fincode, FSL) values ('XS202403001', 'P1', 1)");

    open();
    type(edit("Edit1"), "P1");
    // first holds P1 and second holds P2, both suspended. After the return below, third is the
    // empty current sale.
    const QString first = billNo();
    key(Qt::Key_PageUp);
    const QString second = billNo();
    type(edit("Edit1"), "P2");
    key(Qt::Key_PageUp);

    // A suspended return stays a return when it is reached again.
    key(Qt::Key_T, Qt::ControlModifier);
    type(edit("Edit1"), "P1");
    const QString ret = billNo();
    key(Qt::Key_PageUp);
    EXPECT_EQ(label("Label21"), "销售开单");
    // Ctrl+Left reaches the suspended return, which shows as a return again, so its quantities
    // stay negative.
    key(Qt::Key_Left, Qt::ControlModifier);
    EXPECT_EQ(billNo(), ret);
    EXPECT_EQ(label("Label21"), "销售退单");
    key(Qt::Key_F6);
    type(edit("Edit6"), "2");
    EXPECT_EQ(window->bill().lines().text("FSL"), "-2");
    key(Qt::Key_Right, Qt::ControlModifier);
    EXPECT_EQ(label("Label21"), "销售开单");
    const QString third = billNo();

    // Four steps back go third, ret, second, first, and then stay on first. The other till's bill
    // and the back-office document never appear.
    QStringList seen{billNo()};
    for (int i = 0; i < 4; ++i) {
        key(Qt::Key_Left, Qt::ControlModifier);
        seen << billNo();
    }
    EXPECT_EQ(seen, (QStringList{third, ret, second, first, first}));
    key(Qt::Key_Right, Qt::ControlModifier);
    EXPECT_EQ(billNo(), second);
    EXPECT_EQ(edit("DBEditEh3")->text(), "20");
    key(Qt::Key_Right, Qt::ControlModifier);
    key(Qt::Key_Right, Qt::ControlModifier);
    EXPECT_EQ(billNo(), third);

    // Escape on an empty bill closes without a question. The empty bill goes, while the suspended
    // ones and the foreign rows are left unchanged.
    key(Qt::Key_Escape);
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(bills(third), 0);                      // the empty current bill
    EXPECT_EQ(bills(first) + bills(second) + bills(ret), 3); // the suspended ones stay
    EXPECT_EQ(lines(first) + lines(second) + lines(ret), 3);
    EXPECT_EQ(bills("XS-102-20240300001"), 1);
    EXPECT_EQ(bills("XS202403001") + lines("XS202403001"), 2);
}

// The till's other windows read the bill from the database: its amount is stored before they open.
TEST_P(CheckoutWindowTest, AnotherWindowReadsTheBillsAmountAsItsLinesAddUp)
{
    open();
    type(edit("Edit1"), "P1");
    type(edit("Edit1"), "P2");
    QString seen;
    // The callback reads the stored header while F10's action is running, which shows the amount
    // was written before that action was requested.
    onAction = [&](const QString &) {
        seen = Decimal::fromVariant(Sql::scalar(db(), "select FJE from XS_OutDepot_M where DH=?", {billNo()})).toString();
    };
    key(Qt::Key_F10);
    EXPECT_EQ(actions, QStringList{"A_XSFind/"});
    // 10 + 20 = 30.
    EXPECT_EQ(seen, "30");
}

TEST_P(CheckoutWindowTest, PaymentTheCardAndTheFunctionKeysReachTheirParts)
{
    // Card 8001 has a discount rate of 85 and no password; card 8002 keeps the default rate and
    // needs password 123.
    addCard({"8001", "启用", "启用", "85"});
    Card withPassword{"8002"};
    withPassword.password = "123";
    addCard(withPassword);
    settings.setText("HYK_SRGZ", "只能刷卡");
    settings.setText("XS_SaveDaYin", "保存后打印");
    open();
    QStringList pole;
    // These hooks stand in for the pole display, the payment dialog and its layout, and record
    // what the window hands them.
    window->poleDisplay = [&](int type, const QString &text) { pole << QString::number(type) + u':' + text; };
    CheckoutScreen *paid = nullptr;
    window->openPayment = [&](CheckoutScreen &screen) { paid = &screen; };
    QList<bool> layouts;
    window->layoutPaymentDialog = [&](bool countRow) { layouts << countRow; };
    EXPECT_EQ(TFM_SF::shown(), window.get());
    EXPECT_TRUE(window->printAfterSettlement());

    type(edit("Edit1"), "P2");
    // A line entry sends type 1 with the new amount to the pole.
    EXPECT_EQ(pole, QStringList{"1:20"});

    key(Qt::Key_F8);
    EXPECT_TRUE(panelShown());
    EXPECT_EQ(page(), "IC");
    EXPECT_EQ(window->control("Panel11")->height(), 54);
    auto *swipes = window->findChild<CardSwipeFilter *>();
    EXPECT_TRUE(swipes->isActive());
    qint64 now = 0; // the filter's clock, which the test moves
    // The filter's time source is swapped for one the test advances, so its interval passes
    // without waiting.
    swipes->setClock([&now] { return now; });
    QTest::keyClicks(edit("MaskEdit1"), "8");
    now += swipes->interval();
    swipes->look();
    EXPECT_EQ(edit("MaskEdit1")->text(), ""); // a hand's single character is lost
    // The whole number is set at once and then confirmed with Return.
    edit("MaskEdit1")->setText("8002");
    QTest::keyClick(edit("MaskEdit1"), Qt::Key_Return);
    // The panel grows from 54 to 91 to show the password row that card 8002 needs.
    EXPECT_EQ(window->control("Panel11")->height(), 91); // waits for the password
    type(edit("MaskEdit2"), "999");
    EXPECT_EQ(prompt.texts(), QStringList{"密码错误！"});
    // A wrong password is refused and its box emptied, so the cashier can type it again.
    EXPECT_EQ(edit("MaskEdit2")->text(), "");
    edit("MaskEdit1")->setText("8001");
    QTest::keyClick(edit("MaskEdit1"), Qt::Key_Return);
    EXPECT_FALSE(panelShown());
    EXPECT_EQ(edit("DBEditEh6")->text(), "8001");
    EXPECT_EQ(edit("DBEditEh5")->text(), "50");
    // P2's own rate of 100 takes precedence over the card's 85 under the fixture's discount rule,
    // so the amount stays 20.
    EXPECT_EQ(edit("DBEditEh3")->text(), "20"); // the goods' own rate comes first

    key(Qt::Key_F1);
    EXPECT_EQ(paid, window.get());
    // The card's count flag is the default 禁用, so the payment layout is asked for without a count
    // row, and F4 below is refused.
    EXPECT_EQ(layouts, QList<bool>{false});
    EXPECT_EQ(pole.last(), "2:20");
    EXPECT_EQ(window->attachedCard()->cardNo, "8001");

    key(Qt::Key_F4);
    EXPECT_EQ(prompt.texts().last(), "此会员卡无计次功能！");
    key(Qt::Key_F2);
    key(Qt::Key_F10);
    key(Qt::Key_P, Qt::ControlModifier);
    // F2, F10 and Ctrl+P each request their action, and the caller is recorded only for F2.
    EXPECT_EQ(actions, (QStringList{"A_PerMsg/POS销售-销售员", "A_XSFind/", "A_PrintXSD/"}));

    // The next sale drops the attached card, so F4 asks for a swipe instead.
    window->openNextSale();
    EXPECT_FALSE(window->attachedCard());
    EXPECT_EQ(edit("DBEditEh6")->text(), "");
    key(Qt::Key_F4);
    EXPECT_EQ(prompt.texts().last(), "请先刷会员卡！");
}

TEST_P(CheckoutWindowTest, PicksOfTheGoodsListsEnterTheirLinePriced)
{
    Goods discounted{"P3"};
    discounted.rate = "90";
    discounted.mnemonic = "P1X"; // "P1" is a code and part of this mnemonic
    addGoods(discounted);
    open();
    // This stands in for the goods list picking P3, which carries its own 90 percent discount.
    onAction = [](const QString &name) {
        if (name == "A_Goods")
            TFM_SF::shown()->bill().addGoods("P3");
    };
    // An empty entry and F3 both open the goods list, so two P3 lines at 9 each come to 18.
    QTest::keyClick(edit("Edit1"), Qt::Key_Return); // an empty box opens the goods list
    key(Qt::Key_F3);
    EXPECT_EQ(actions, (QStringList{"A_Goods/POS销售-查商品", "A_Goods/POS销售-查商品"}));
    EXPECT_EQ(count("select count(*) from XS_OutDepot_D where DH=? and Fincode='P3' and FZK=90", {billNo()}), 2);
    EXPECT_EQ(edit("DBEditEh3")->text(), "18");

    QStringList lookedUp;
    // The lookup hook records the text and PickCaller during the call, then enters P1 as a pick
    // would.
    window->openGoodsLookup = [&](const QString &text) {
        lookedUp << text + u'/' + session.PickCaller;
        window->bill().addGoods("P1");
    };
    type(edit("Edit1"), " P1 ");
    // The surrounding spaces are trimmed before the lookup, and the caller is set during the
    // lookup and cleared afterwards.
    EXPECT_EQ(lookedUp, QStringList{"P1/POS销售-查商品"});
    EXPECT_EQ(window->bill().lines().text("Fincode"), "P1");
    // 18 + 10 = 28.
    EXPECT_EQ(edit("DBEditEh3")->text(), "28");
    EXPECT_EQ(session.PickCaller, "");
}

TEST_P(CheckoutWindowTest, WithoutADefaultClientTheCheckoutDoesNotOpen)
{
    // With no default client, prepare fails after a single warning and before any bill header is
    // stored.
    settings.setText(SettingDefinitions::DefaultClient, "");
    TFM_SF checkout(*data, settings);
    EXPECT_FALSE(checkout.prepare());
    ASSERT_EQ(prompt.messages.size(), 1);
    EXPECT_EQ(prompt.messages[0].kind, "warn");
    EXPECT_EQ(prompt.messages[0].text,
              "前台默认收款客户设置错误！\n请在“系统设置”->“前台”->“基本设置”->“前台收款默认客户”中设置！");
    EXPECT_EQ(count("select count(*) from XS_OutDepot_M"), 0);
}

// A default client chosen in the back office's 系统设置 while the till runs counts at the next
// opening of the checkout, without a restart.
TEST_P(CheckoutWindowTest, TheCheckoutReadsTheDefaultClientAsStoredWhenItOpens)
{
    data.reset();
    addStaff("07", "张三", "pw7", "'前台:前台登陆','前台:前台收款'");
    TFM_Main main({database().programDir(), logInAs("07", "pw7")});
    // The main window keeps its own data module on the same connections, so the fixture's module
    // was dropped above.
    ASSERT_TRUE(main.startUp()); // no row yet: the till starts without a default client
    QStringList clients;
    // The hook queues its work with a zero timer, so it runs once the window is up. It records the
    // client, then closes the window so runAction returns.
    registerCheckoutWindow(main, {[&](TillCheckout &checkout) {
                                      QTimer::singleShot(0, &checkout, [&] {
                                          clients << checkout.bill().defaultClientNo();
                                          checkout.close();
                                      });
                                  },
                                  {}});
    main.runAction("A_ShouKuan");
    // The first opening fails with the default-client message and never reaches the hook.
    EXPECT_EQ(prompt.texts(), QStringList{CheckoutBill::defaultClientMessage()});

    Sql::exec(db(), "insert into ClientMsg(FNo, FName, JName) values ('K02', '批发客户', 'PF')");
    // The default client is saved through a separate back-office Settings, to the database and the
    // ini file, while the main window keeps running.
    Settings backOffice(SettingDefinitions::backOffice());
    backOffice.loadItemLists(db());
    backOffice.setText(SettingDefinitions::DefaultClient, "批发客户");
    SystemIni ini(database().programDir());
    ASSERT_TRUE(ini.load());
    ASSERT_EQ(backOffice.save(db(), ini), Settings::SaveResult::Saved);
    EXPECT_TRUE(main.runAction("A_ShouKuan"));
    EXPECT_EQ(clients, QStringList{"K02"});

    // Saving the client back to 零售客户 shows that each opening reads the stored default again, so
    // K01 follows K02.
    backOffice.setText(SettingDefinitions::DefaultClient, "零售客户");
    ASSERT_EQ(backOffice.save(db(), ini), Settings::SaveResult::Saved);
    EXPECT_TRUE(main.runAction("A_ShouKuan"));
    EXPECT_EQ(clients, (QStringList{"K02", "K01"}));
}

// The main window's action 前台收款 with a cashier's real rights.
TEST_P(CheckoutWindowTest, TheMainWindowsActionShowsTheCheckoutModally)
{
    data.reset(); // the main window has a data module of its own on the same connections
    addStaff("07", "张三", "pw7", "'前台:前台登陆','前台:前台收款'");
    TFM_Main main({database().programDir(), logInAs("07", "pw7")});
    ASSERT_TRUE(main.startUp());
    QStringList shown;
    registerCheckoutWindow(main, {[&](TillCheckout &checkout) {
                                      QTimer::singleShot(0, &checkout, [&] {
                                          shown << checkout.bill().billNo();
                                          checkout.close();
                                      });
                                  },
                                  {}});
    // Clearing the main window's own default client stops the checkout before any bill is made,
    // and before the hook is called.
    main.settings().setText(SettingDefinitions::DefaultClient, "");
    main.runAction("A_ShouKuan");
    EXPECT_EQ(prompt.texts(), QStringList{CheckoutBill::defaultClientMessage()});
    EXPECT_EQ(count("select count(*) from XS_OutDepot_M"), 0);
    EXPECT_TRUE(shown.isEmpty());

    // The item lists are loaded before the client is named, as in the fixture.
    main.settings().loadItemLists(db());
    main.settings().setText(SettingDefinitions::DefaultClient, "零售客户");
    EXPECT_TRUE(main.runAction("A_ShouKuan"));
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown[0].startsWith("XS-101-"));
    // The opened bill had the XS-101- prefix but no lines, so closing the window left no header
    // behind.
    EXPECT_EQ(count("select count(*) from XS_OutDepot_M"), 0); // the empty bill went with the window

    // In 触屏模式 the action only says NotYetMessage and opens no window.
    main.settings().setText("QT_SKMS", "触屏模式");
    prompt.messages.clear();
    main.runAction("A_ShouKuan");
    EXPECT_EQ(prompt.texts(), QStringList{TFM_Main::NotYetMessage});
    EXPECT_EQ(shown.size(), 1);
}

// Leaving a bill that holds lines asks whether to suspend or void it; 取消 stays at the till.
TEST_P(CheckoutWindowTest, LeavingABillWithLinesAsksToSuspendOrVoidIt)
{
    struct Case
    {
        const char *name;
        std::optional<int> choice; // 0 挂单, 1 作废, nothing 取消
        bool byEsc;                // else the X button
        bool closed;
        // Header and line rows of the bill still stored: 2 for a bill with one line, 0 once
        // voided.
        int billsLeft;             // the bill's header and lines as stored afterwards
        QStringList told;
    };
    const Case cases[] = {
        {"suspend", 0, true, true, 2, {"挂单成功！"}},
        {"void", 1, false, true, 0, {}},
        {"cancel", std::nullopt, true, false, 2, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        open();
        type(edit("Edit1"), "P1");
        const QString bill = billNo();
        prompt.messages.clear();
        // A single queued choice answers the leave question, and nothing is queued for any
        // question after it.
        prompt.choices = {c.choice};
        if (c.byEsc)
            key(Qt::Key_Escape);
        else
            qobject_cast<QAbstractButton *>(window->control("SpeedButton1"))->click();
        ASSERT_FALSE(prompt.messages.isEmpty());
        EXPECT_EQ(prompt.messages[0].kind, "choose");
        EXPECT_EQ(prompt.messages[0].text, TFM_SF::LeaveQuestion);
        EXPECT_EQ(prompt.lastAnswers, (QStringList{"挂单", "作废"}));
        // The messages that follow the question, such as the suspend confirmation.
        EXPECT_EQ(prompt.texts().mid(1), c.told);
        EXPECT_EQ(window->isVisible(), !c.closed);
        EXPECT_EQ(bills(bill) + lines(bill), c.billsLeft);
        // After 取消 the window stays on the same bill with focus in the entry. A second Escape
        // answered with 作废 closes it, so every case ends with the window closed.
        if (!c.closed) {
            EXPECT_EQ(billNo(), bill);
            EXPECT_EQ(QApplication::focusWidget(), entry());
            prompt.choices = {1};
            key(Qt::Key_Escape);
            EXPECT_FALSE(window->isVisible());
        }
        // Only the suspended bill stays open; no empty bill is left behind.
        EXPECT_EQ(count("select count(*) from XS_OutDepot_M where isFlag=0"), c.choice == 0 ? 1 : 0);
        // The tables and the window are cleared so that the next case opens with no bills.
        Sql::exec(db(), "delete from XS_OutDepot_D");
        Sql::exec(db(), "delete from XS_OutDepot_M");
        window.reset();
    }

    // An empty bill goes without a question.
    open();
    prompt.messages.clear();
    key(Qt::Key_Escape);
    EXPECT_FALSE(window->isVisible());
    EXPECT_TRUE(prompt.messages.isEmpty());
    EXPECT_EQ(count("select count(*) from XS_OutDepot_M"), 0);
}

// The checkout's two credit lines: the service provider's when the product's about text names
// one, else the developer's.
TEST_P(CheckoutWindowTest, TheCreditLinesNameTheServiceProviderWhenThereIsOne)
{
    data.reset(); // the main window has a data module of its own on the same connections
    addStaff("07", "张三", "pw7", "'前台:前台登陆','前台:前台收款'");
    struct Case
    {
        const char *about;
        QString credit, telephone;
    };
    const Case cases[] = {
        {"程序开发：甲\n联系电话：1\n服务商：乙\n服务电话：2", "服务商：乙", "服务电话：2"},
        {"程序开发：甲\n联系电话：1", "程序开发：甲", "联系电话：1"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.about);
        // SoftMsg holds the case's about text, encrypted with text::EncryptStr under the default
        // key.
        Sql::exec(db(), "update CorvaneSoft set SoftMsg=?", {text::EncryptStr(QString::fromUtf8(c.about), text::DefaultCipherKey)});
        // A new main window is built after each update, so the checkout it opens is tied to that
        // case's text.
        TFM_Main main({database().programDir(), logInAs("07", "pw7")});
        ASSERT_TRUE(main.startUp());
        main.settings().loadItemLists(db());
        main.settings().setText(SettingDefinitions::DefaultClient, "零售客户");
        QStringList credits;
        registerCheckoutWindow(main, {[&](TillCheckout &checkout) {
                                          QTimer::singleShot(0, &checkout, [&] {
                                              // Label2 and Label3 hold the credit line and its
                                              // telephone line.
                                              credits << checkout.control<QLabel>("Label2")->text()
                                                      << checkout.control<QLabel>("Label3")->text();
                                              checkout.close();
                                          });
                                      },
                                      {}});
        EXPECT_TRUE(main.runAction("A_ShouKuan"));
        EXPECT_EQ(credits, (QStringList{c.credit, c.telephone}));
    }
}

// Instantiates the suite for each SQL engine parameter that GetParam reports.
INSTANTIATE_DB_TEST_SUITE(CheckoutWindowTest);
