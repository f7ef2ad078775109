#include "CheckoutFixture.h"
#include "TillLogin.h"

#include "pos/core/TouchPaging.h"
#include "pos/ui/CheckoutWindow.h"
#include "pos/ui/PaymentWindow.h"
#include "pos/ui/TFM_Main.h"
#include "pos/ui/TFM_SF_CP.h"
#include "pos/ui/TouchCheckoutWindow.h"
#include "common/db/SystemIni.h"
#include "common/ui/CardSwipeFilter.h"
#include "common/settings/Settings.h"

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

// The touch checkout as the main window's action 前台收款 opens it in touch mode, for a cashier
// logged in with the till's real rights, on the real bill datasets.
class TouchCheckoutWindowTest : public CheckoutTest
{
protected:
    static inline const QString CashierRights = QStringLiteral("'前台:前台登陆','前台:前台收款'");

    void SetUp() override
    {
        CheckoutTest::SetUp();
        if (IsSkipped())
            return;
        data.reset(); // the main window has a data module of its own on the same connections
        for (int i = 1; i <= 17; ++i) {
            const QString code = QStringLiteral("01%1").arg(i, 2, 10, QLatin1Char('0'));
            // The touch order runs against the codes.
            Sql::exec(db(), "insert into ClsMsg(FNo, ClsName, FSort) values (?, ?, ?)", {code, QStringLiteral("类别") + code, 20 - i});
        }
        Sql::exec(db(), "insert into ClsMsg(FNo, ClsName) values ('010101', '第三级')"); // not a button
        addGoods({"C1", "3.5", "0101"});
        addGoods({"C2", "4", "0101", "6900000000020", "KL"});
        addGoods({"D1", "12", "0102", {}, "KLD"});
        Goods disabled{"T1", "9", "0101", "6900000000099", "TY"};
        disabled.disabled = 1;
        addGoods(disabled);
        Sql::exec(db(), "update Goods set FName='可口可乐三五七八九' where FIncode='C1'");
        for (const char *code : {"C1", "C2", "D1", "T1"}) // goods of 01 categories are stock goods
            Sql::exec(db(), "insert into NowDepot(Fincode, DepotNo, FSL) values (?, ?, 100)", {QString::fromLatin1(code), Warehouse});
    }

    // Opens the touch checkout through the main window's action, runs the steps in it, closes it.
    void run(const std::function<void(TFM_SF_CP &)> &steps, const QString &rights = CashierRights)
    {
        addStaff("07", "张三", "pw7", rights);
        TFM_Main main({database().programDir(), logInAs("07", "pw7")});
        ASSERT_TRUE(main.startUp());
        main.settings().loadItemLists(db());
        main.settings().setText(SettingDefinitions::DefaultClient, "零售客户");
        main.settings().setText("QT_SKMS", "触屏模式");
        for (const auto &[name, value] : settingsToUse)
            main.settings().setText(name, value);
        mainSession = &main.session();
        bool ran = false;
        registerCheckoutWindow(main, {[&](TillCheckout &checkout) {
                                          plugInPayment(main, checkout);
                                          checkout.openGoodsLookup = lookUp;
                                          if (weight)
                                              checkout.bill().weigh = [this](const QString &, const QString &) { return weight; };
                                          QTimer::singleShot(0, &checkout, [&] {
                                              QApplication::setActiveWindow(&checkout);
                                              EXPECT_TRUE(QTest::qWaitForWindowActive(&checkout));
                                              auto *touch = dynamic_cast<TFM_SF_CP *>(&checkout);
                                              EXPECT_TRUE(touch);
                                              if (touch) {
                                                  window = touch;
                                                  ran = true;
                                                  steps(*touch);
                                              }
                                              window = nullptr;
                                              prompt.choices = {1}; // a bill left with lines is voided
                                              checkout.close();
                                          });
                                      },
                                      makeTouchCheckout});
        EXPECT_TRUE(main.runAction("A_ShouKuan"));
        EXPECT_TRUE(ran);
        mainSession = nullptr;
    }

    QLineEdit *edit(const char *name) const { return window->control<QLineEdit>(QString::fromLatin1(name)); }
    QString billNo() const { return edit("DBEditEh1")->text(); }
    QString amount() const { return edit("DBEditEh3")->text(); }
    int lines(const QString &dh) { return count("select count(*) from XS_OutDepot_D where DH=?", {dh}); }
    void press(const QString &caption)
    {
        QPushButton *button = window->commandButton(caption);
        ASSERT_TRUE(button) << caption.toStdString();
        button->click();
    }
    void quickEntry(const QString &text)
    {
        edit("Edit2")->setText(text);
        QTest::keyClick(edit("Edit2"), Qt::Key_Return);
    }
    // The on-screen keys, then its Enter.
    void keypad(const QString &keys)
    {
        for (const QChar key : keys) {
            auto *button = window->findChild<QPushButton *>(QStringLiteral("Key_") + key);
            ASSERT_TRUE(button) << QString(key).toStdString();
            button->click();
        }
        window->findChild<QPushButton *>(QStringLiteral("Key_Enter"))->click();
    }
    // Pages the category row from its first page to the button of the category.
    QPushButton *category(const QString &code)
    {
        window->ShowCategoryPage(1);
        for (int i = 0; i < 20 && !window->categoryButton(code); ++i)
            window->findChild<QPushButton *>(QStringLiteral("BtnNextClasses"))->click();
        return window->categoryButton(code);
    }
    QStringList shownCaptions(const QList<QPushButton *> &buttons) const
    {
        QStringList captions;
        for (QPushButton *button : buttons) {
            if (!button->isHidden())
                captions << button->text();
        }
        return captions;
    }

    TFM_SF_CP *window = nullptr;
    TillSession *mainSession = nullptr;
    QList<std::pair<QString, QString>> settingsToUse{{"ZK_ZKGuZe", "单品折扣优先"}};
    std::function<void(const QString &)> lookUp;
    std::optional<QString> weight;
};

TEST_P(TouchCheckoutWindowTest, CategoryAndGoodsButtonsPageThroughTheLists)
{
    run([&](TFM_SF_CP &w) {
        EXPECT_EQ(w.objectName(), "FM_SF_CP");
        EXPECT_EQ(w.control<QLabel>("Label2")->text(), "销售开单");
        EXPECT_TRUE(billNo().startsWith("XS-101-"));

        // The category row: 全部类别 first, then the second-level categories in touch order.
        const int buttons = int(w.categoryButtons().size());
        EXPECT_EQ(buttons, TouchPaging::categoryButtonCount(w.control("Panel_LB")->width()));
        const int perPage = buttons - 1;
        const QString pages = QString::number(TouchPaging::pageCount(17, perPage));
        EXPECT_EQ(edit("Edit4")->text(), pages);
        QStringList firstPage = shownCaptions(w.categoryButtons());
        ASSERT_FALSE(firstPage.isEmpty());
        EXPECT_EQ(firstPage[0], "全部类别");
        EXPECT_EQ(firstPage.value(1), "类别0117");
        EXPECT_EQ(w.categoryButtons()[0]->objectName(), "TM0");
        EXPECT_EQ(w.categoryButton("00"), w.categoryButtons()[0]);

        // << stops at the first page, >> at the last, whose spare buttons hide.
        w.findChild<QPushButton *>("BtnPriorClasses")->click();
        EXPECT_EQ(edit("Edit3")->text(), "1");
        for (int i = 0; i < 20; ++i)
            w.findChild<QPushButton *>("BtnNextClasses")->click();
        EXPECT_EQ(edit("Edit3")->text(), pages);
        const int onLast = 17 - perPage * (pages.toInt() - 1);
        EXPECT_EQ(shownCaptions(w.categoryButtons()).size(), 1 + onLast);
        EXPECT_EQ(shownCaptions(w.categoryButtons()).last(), "类别0101");

        // All goods in use, wrapped names with their price; the disabled goods are not shown.
        EXPECT_EQ(edit("Edit7")->text(), "00");
        EXPECT_EQ(shownCaptions(w.goodsButtons()),
                  (QStringList{"可口可乐三五七\n八九\n￥3.5", "商品C2\n￥4", "商品D1\n￥12"}));
        EXPECT_EQ(edit("Edit5")->text(), "1");
        EXPECT_EQ(edit("Edit6")->text(), "1");
        EXPECT_FALSE(w.goodsButton("T1"));
        EXPECT_TRUE(w.goodsButtons()[0]->objectName().startsWith("BM0"));

        ASSERT_TRUE(category("0102"));
        category("0102")->click();
        EXPECT_EQ(edit("Edit7")->text(), "0102");
        EXPECT_EQ(shownCaptions(w.goodsButtons()), QStringList{"商品D1\n￥12"});
        w.findChild<QPushButton *>("BtnNextGoods")->click();
        EXPECT_EQ(edit("Edit6")->text(), "1");

        // A goods button enters its goods.
        w.goodsButton("D1")->click();
        EXPECT_EQ(lines(billNo()), 1);
        EXPECT_EQ(amount(), "12");
        EXPECT_EQ(edit("Edit2")->text(), "");
    });
}

// The goods buttons of more goods than a page holds.
// 系统设置 → 前台 switches the stored value tender on in the back office while the till runs: the
// next payment offers it, and the payment after it is switched off again no longer does.
TEST_P(TouchCheckoutWindowTest, ATenderSwitchedOnWhileTheTillRunsIsOfferedAtTheNextPayment)
{
    SystemIni ini(database().programDir());
    ASSERT_TRUE(ini.load());
    const auto switchStoredValue = [&](const QString &state) { // as the back office's settings window saves it
        Settings office;
        office.load(db(), ini);
        office.setText("SK_CZ", state);
        office.setText("SK_CZXS", "会员储值");
        ASSERT_EQ(office.save(db(), ini), Settings::SaveResult::Saved);
    };
    switchStoredValue("禁用");
    QStringList offered;
    run([&](TFM_SF_CP &) {
        quickEntry("C2");
        const auto pay = [&] {
            QTimer::singleShot(0, [&] {
                auto *payment = qobject_cast<QDialog *>(QApplication::activeModalWidget());
                ASSERT_TRUE(payment && payment->objectName() == "FM_SK");
                auto *box = payment->findChild<QLineEdit *>("DBEditEh6");
                offered << (box->isVisibleTo(payment) ? payment->findChild<QLabel *>("DBEditEh6Label")->text() : "-");
                payment->reject();
            });
            press("收  款");
        };
        pay();
        switchStoredValue("启用");
        pay();
        switchStoredValue("禁用");
        pay();
    });
    EXPECT_EQ(offered, (QStringList{"-", "会员储值[F2]：", "-"}));
}

TEST_P(TouchCheckoutWindowTest, GoodsPagesStepWithinTheirCount)
{
    for (int i = 0; i < 130; ++i)
        addGoods({QStringLiteral("M%1").arg(i, 3, 10, QLatin1Char('0')), "1", "0103"});
    run([&](TFM_SF_CP &w) {
        w.categoryButton("00")->click();
        const int perPage = int(w.goodsButtons().size());
        const int pages = TouchPaging::pageCount(133, perPage);
        EXPECT_EQ(edit("Edit5")->text(), QString::number(pages));
        w.findChild<QPushButton *>("BtnPriorGoods")->click();
        EXPECT_EQ(edit("Edit6")->text(), "1");
        for (int i = 0; i < pages + 3; ++i)
            w.findChild<QPushButton *>("BtnNextGoods")->click();
        EXPECT_EQ(edit("Edit6")->text(), QString::number(pages));
        EXPECT_EQ(shownCaptions(w.goodsButtons()).size(), 133 - perPage * (pages - 1));
        edit("Edit6")->clear(); // an empty page box counts as the first page
        w.findChild<QPushButton *>("BtnNextGoods")->click();
        EXPECT_EQ(edit("Edit6")->text(), QString::number(std::min(2, pages)));
    });
}

TEST_P(TouchCheckoutWindowTest, QuickEntryTakesOnlyGoodsOfTheListShown)
{
    run([&](TFM_SF_CP &w) {
        w.categoryButton("00")->click();
        // Another category shown: the code of active goods is refused and the box emptied.
        ASSERT_TRUE(category("0102"));
        category("0102")->click();
        prompt.messages.clear();
        quickEntry("C1");
        EXPECT_EQ(prompt.texts(), QStringList{"输入有误！"});
        EXPECT_EQ(edit("Edit2")->text(), "");
        EXPECT_EQ(lines(billNo()), 0);
        quickEntry("6900000000020"); // by bar code too
        EXPECT_EQ(prompt.texts(), QStringList(2, "输入有误！"));
        EXPECT_EQ(lines(billNo()), 0) << w.bill().lines().text("Fincode").toStdString();

        // Under 全部类别 the same code is taken.
        w.categoryButton("00")->click();
        prompt.messages.clear();
        quickEntry(" C1 ");
        EXPECT_EQ(prompt.texts(), QStringList());
        EXPECT_EQ(lines(billNo()), 1);
        EXPECT_EQ(w.bill().lines().text("FName"), "可口可乐三五七八九");

        // Disabled goods, by exact code or bar code, are never in the list.
        for (const char *text : {"T1", "6900000000099"}) {
            prompt.messages.clear();
            quickEntry(QString::fromLatin1(text));
            EXPECT_EQ(prompt.texts(), QStringList{"输入有误！"}) << text;
        }
        EXPECT_EQ(lines(billNo()), 1);

        // Typed wildcards match literally: no goods has "%" in its mnemonic.
        prompt.messages.clear();
        quickEntry("%");
        EXPECT_EQ(prompt.texts(), QStringList{"条码有误！"});
        EXPECT_EQ(lines(billNo()), 1);
    });
}

// Several goods match: they enter only on a pick in the goods list.
TEST_P(TouchCheckoutWindowTest, ASeveralGoodsMatchEntersOnlyThePickedGoods)
{
    QStringList asked;
    std::optional<QString> pick;
    lookUp = [&](const QString &text) {
        asked << text + u'/' + mainSession->PickCaller;
        if (pick)
            window->takePickedGoods(*pick);
    };
    run([&](TFM_SF_CP &w) {
        quickEntry("KL"); // C2 and D1
        EXPECT_EQ(lines(billNo()), 0);
        pick = "D1";
        quickEntry("KL");
        EXPECT_EQ(lines(billNo()), 1);
        EXPECT_EQ(w.bill().lines().text("Fincode"), "D1");
        EXPECT_EQ(asked, (QStringList{"KL/销售收款", "KL/销售收款"}));
        EXPECT_EQ(mainSession->PickCaller, "");
    });
}

TEST_P(TouchCheckoutWindowTest, WithoutTheGoodsListASeveralGoodsMatchSaysSo)
{
    run([&](TFM_SF_CP &) {
        quickEntry("KL");
        EXPECT_EQ(prompt.texts(), QStringList{TillCheckout::NotYetMessage});
        EXPECT_EQ(lines(billNo()), 0);
    });
}

TEST_P(TouchCheckoutWindowTest, KeypadPricesTheLineAndTheDiscountSwitchStaysWithTheWholeBill)
{
    run(
        [&](TFM_SF_CP &w) {
            quickEntry("C1");
            quickEntry("D1");
            EXPECT_EQ(amount(), "15.5");

            press("数  量");
            EXPECT_TRUE(w.keypadShown());
            EXPECT_EQ(w.control<QStackedWidget>("SBook")->currentWidget()->objectName(), "SL");
            EXPECT_TRUE(edit("Edit9")->hasFocus());
            edit("Edit9")->clear();
            keypad("2.5.");
            EXPECT_FALSE(w.keypadShown());
            EXPECT_TRUE(edit("Edit2")->hasFocus());
            EXPECT_EQ(w.bill().lines().text("FSL"), "2.5");
            EXPECT_EQ(amount(), "33.5");

            press("单  价");
            edit("Edit8")->clear();
            keypad("10");
            EXPECT_EQ(amount(), "28.5");

            // 折  扣 starts single-line; the switch, pressed twice, stays with the whole bill.
            press("折  扣");
            EXPECT_EQ(w.control<QLabel>("Label38")->text(), "单品折扣(%)：");
            w.findChild<QPushButton *>("BtnDiscountMode")->click();
            w.findChild<QPushButton *>("BtnDiscountMode")->click();
            EXPECT_EQ(w.control<QLabel>("Label38")->text(), "整单折扣(%)：");
            EXPECT_EQ(w.findChild<QPushButton *>("BtnDiscountMode")->text(), "单品折扣切换");
            edit("Edit10")->clear();
            keypad("8.0"); // digits only
            EXPECT_EQ(count("select count(*) from XS_OutDepot_D where DH=? and FZK=80", {billNo()}), 2);
            EXPECT_EQ(amount(), "22.8");

            press("折  扣");
            EXPECT_EQ(w.control<QLabel>("Label38")->text(), "单品折扣(%)：");
            w.findChild<QPushButton *>("Key_Hide")->click();
            EXPECT_FALSE(w.keypadShown());

            // Without the right the price is refused; the quantity needs none.
            mainSession->CurModRights = "'前台:前台收款'";
            prompt.messages.clear();
            press("单  价");
            press("折  扣");
            EXPECT_EQ(prompt.texts(), QStringList(2, "您无此模块操作权限！"));
            EXPECT_FALSE(w.keypadShown());
        },
        CashierRights + ",'前台:修改单价','前台:修改折扣'");
}

TEST_P(TouchCheckoutWindowTest, LinesAndBillsAreVoidedSwitchedSuspendedAndResumed)
{
    run([&](TFM_SF_CP &w) {
        // 单品作废 on an empty bill does nothing.
        press("单品作废");
        EXPECT_EQ(prompt.texts(), QStringList());
        quickEntry("C1");
        quickEntry("C2");
        const QString sale = billNo();
        press("单品作废");
        EXPECT_EQ(lines(sale), 1);
        EXPECT_EQ(amount(), "3.5");

        prompt.answers = {false};
        press("整单作废");
        EXPECT_EQ(lines(sale), 1);
        press("整单作废");
        EXPECT_EQ(prompt.texts(), QStringList(2, "确认作废此单据吗？"));
        EXPECT_EQ(lines(sale), 0);
        EXPECT_EQ(count("select count(*) from XS_OutDepot_M"), 1); // the new sale alone
        EXPECT_EQ(w.bill().lines().rowCount(), 0);
        EXPECT_EQ(amount(), "0");

        // The kind switch: a return, its title and switch red and "销售开单", and back.
        QPushButton *kind = w.findChild<QPushButton *>("BtnSwitchKind");
        EXPECT_EQ(kind->text(), "销售退单");
        kind->click();
        EXPECT_EQ(w.control<QLabel>("Label2")->text(), "销售退单");
        EXPECT_EQ(w.control("Label2")->palette().color(QPalette::WindowText), QColor(Qt::red));
        EXPECT_EQ(kind->text(), "销售开单");
        EXPECT_TRUE(billNo().startsWith("XT-101-"));
        EXPECT_TRUE(w.isReturnBill());
        quickEntry("C1");
        EXPECT_EQ(w.bill().lines().text("FSL"), "-1");
        const QString ret = billNo();
        kind->click();
        EXPECT_EQ(w.control<QLabel>("Label2")->text(), "销售开单");
        EXPECT_EQ(count("select count(*) from XS_OutDepot_M where DH=?", {ret}), 0);

        // 挂单/解挂: a bill with lines is suspended; on an empty one the list is asked for.
        quickEntry("D1");
        const QString suspended = billNo();
        prompt.messages.clear();
        press("挂单/解挂");
        EXPECT_EQ(prompt.texts(), QStringList{"挂单成功！"});
        EXPECT_NE(billNo(), suspended);
        EXPECT_EQ(lines(suspended), 1);
        prompt.messages.clear();
        press("挂单/解挂"); // the list's window is not there yet: it says so, and a new sale opens
        EXPECT_EQ(prompt.texts(), QStringList{TFM_Main::NotYetMessage});
        EXPECT_EQ(mainSession->PickCaller, "");
        EXPECT_TRUE(billNo().startsWith("XS-"));
        w.resumeBill(suspended);
        EXPECT_EQ(billNo(), suspended);
        EXPECT_EQ(amount(), "12");
    },
        CashierRights + ",'前台:挂单解单'");
}

TEST_P(TouchCheckoutWindowTest, AReturnOfWeighedGoodsStoresTheNegativeWeight)
{
    Sql::exec(db(), "update Goods set isJZ=1 where FIncode='D1'");
    weight = "0.75";
    run([&](TFM_SF_CP &w) {
        w.findChild<QPushButton *>("BtnSwitchKind")->click();
        w.goodsButton("D1")->click();
        EXPECT_EQ(Decimal::fromVariant(Sql::scalar(db(), "select FSL from XS_OutDepot_D where DH=?", {billNo()})).toString(), "-0.75");
        EXPECT_EQ(amount(), "-9");
    });
}

TEST_P(TouchCheckoutWindowTest, TheCardBoxLosesASingleTypedCharacterWhenOnlySwipesCount)
{
    addCard({"8001", "启用", "启用", "90"});
    settingsToUse = {{"ZK_ZKGuZe", "会员折扣优先"}, {"HYK_SRGZ", "只能刷卡"}, {"HYK_PL", "10"}};
    run([&](TFM_SF_CP &w) {
        quickEntry("C2");
        press("会员卡");
        EXPECT_EQ(w.control<QStackedWidget>("SBook")->currentWidget()->objectName(), "IC");
        QLineEdit *card = edit("MaskEdit1");
        EXPECT_TRUE(card->hasFocus());
        auto *swipes = w.findChild<CardSwipeFilter *>();
        EXPECT_EQ(swipes->interval(), 10);
        qint64 now = 0; // the filter's clock, which the test moves
        swipes->setClock([&now] { return now; });
        w.findChild<QPushButton *>("Key_8")->click();
        EXPECT_EQ(card->text(), "8");
        now += 9;
        swipes->look();
        EXPECT_EQ(card->text(), "8"); // not yet an interval alone
        now += 1;
        swipes->look();
        EXPECT_EQ(card->text(), "");
        card->setText("8001"); // a reader's whole number stays
        now += 40;
        swipes->look();
        EXPECT_EQ(card->text(), "8001");
        QTest::keyClick(card, Qt::Key_Return);
        EXPECT_FALSE(w.keypadShown());
        EXPECT_EQ(edit("DBEditEh6")->text(), "8001");
        EXPECT_EQ(w.bill().lines().text("FZK"), "90");
        EXPECT_EQ(amount(), "3.6");
        EXPECT_FALSE(swipes->isActive());
    });
}

// Goods from three buttons, a quantity, a member card: the bill side shows lines, total and member.
// With TOUCH_CHECKOUT_SCREENSHOT=<file.png> set the window is saved there as it stands.
TEST_P(TouchCheckoutWindowTest, ABillRungUpByButtonsShowsItsLinesTotalAndMember)
{
    addCard({"8001", "启用", "启用", "90"});
    Sql::exec(db(), "update ICCardMsg set HY_Name='王芳' where CardNo='8001'");
    const QStringList names = {"农夫山泉550ml", "康师傅红烧牛肉面", "旺旺雪饼", "蒙牛纯牛奶250ml", "青岛啤酒500ml听装",
                               "乐事薯片原味", "金龙鱼大豆油5L", "五常大米10kg", "晨光中性笔", "维达抽纸三层"};
    for (int i = 0; i < names.size(); ++i) {
        const QString code = QStringLiteral("E%1").arg(i);
        addGoods({code, QString::number(2 + i * 3.5), QStringLiteral("01%1").arg(3 + i % 4, 2, 10, QLatin1Char('0'))});
        Sql::exec(db(), "update Goods set FName=? where FIncode=?", {names[i], code});
    }
    settingsToUse = {{"ZK_ZKGuZe", "会员折扣优先"}};
    run([&](TFM_SF_CP &w) {
        w.goodsButton("C1")->click();
        w.goodsButton("C2")->click();
        press("数  量");
        edit("Edit9")->clear();
        keypad("3");
        w.goodsButton("D1")->click();
        press("会员卡");
        edit("MaskEdit1")->setText("8001");
        QTest::keyClick(edit("MaskEdit1"), Qt::Key_Return);
        EXPECT_EQ(edit("DBEditEh7")->text(), "王芳");
        EXPECT_EQ(w.bill().lines().rowCount(), 3);
        EXPECT_EQ(amount(), "24.75"); // (3.5 + 3 x 4 + 12) x 90%
        EXPECT_EQ(amount(), Decimal::fromVariant(Sql::scalar(db(), "select sum(FJE) from XS_OutDepot_D where DH=?", {billNo()})).toString());
        const QString shot = qEnvironmentVariable("TOUCH_CHECKOUT_SCREENSHOT");
        if (!shot.isEmpty()) {
            QApplication::processEvents();
            EXPECT_TRUE(w.grab().save(shot));
        }
    });
}

INSTANTIATE_DB_TEST_SUITE(TouchCheckoutWindowTest);
