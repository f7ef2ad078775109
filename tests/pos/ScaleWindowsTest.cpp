/*
 * Tests the weight window TFM_ShowZL on its own and the till's scale handling as a whole. weigh
 * and the checkout run their own modal loops and block the test's code, so whenShown must queue
 * each step before the call that opens the window. ScaleWindowsTest writes a pseudo-terminal's
 * slave name into System.ini as COM3 and seeds the scale and label bar-code settings. startTill
 * logs in and starts a TFM_Main, and ringUp types codes into the checkout's entry box and reads
 * the posted lines back.
 */
#include "CheckoutFixture.h"
#include "TillLogin.h"

#include "pos/core/WeighedGoodsBarcode.h"
#include "pos/ui/CheckoutWindow.h"
#include "pos/ui/ScaleWindows.h"
#include "pos/ui/TFM_Main.h"
#include "pos/ui/TFM_SF.h"
#include "pos/ui/TFM_ShowZL.h"
#include "common/devices/ScalePort.h"
#include "common/text/IniFile.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>
#include <pty.h>
#include <unistd.h>

namespace {

// Runs `step` on the modal window of that class once it is up (it opens inside another's event
// loop, so the test reaches it through the event loop too).
template <typename Window>
void whenShown(const std::function<void(Window &)> &step)
{
    // The timer has no parent and deletes itself after the step runs; if the window never shows,
    // it keeps polling every 10 ms.
    auto *poll = new QTimer;
    QObject::connect(poll, &QTimer::timeout, poll, [poll, step] {
        auto *window = qobject_cast<Window *>(QApplication::activeModalWidget());
        // Other modal windows, and the right window before it is visible, are skipped, so the step
        // runs only on the intended window.
        if (!window || !window->isVisible())
            return;
        // Stopped before the step runs, since the step may block in a nested loop and the timer
        // must not fire the step a second time.
        poll->stop();
        poll->deleteLater();
        step(*window);
    });
    poll->start(10);
}

void click(QWidget *window, const char *button)
{
    QTest::mouseClick(window->findChild<QPushButton *>(QString::fromLatin1(button)), Qt::LeftButton);
}

QString box(QWidget *window, const char *name)
{
    return window->findChild<QLineEdit *>(QString::fromLatin1(name))->text();
}

} // namespace

// The weight window on its own: what it shows, every second, and what it hands back.
TEST(WeightWindow, ShowsTheLiveWeightAndAmountUntilConfirmed)
{
    RecordingPrompt prompt;
    QString scale = "1.5";
    // The window reads the weight through this callback, so changing scale later changes what the
    // next refresh shows.
    TFM_ShowZL window([&] { return scale; });
    QStringList seen;
    whenShown<TFM_ShowZL>([&](TFM_ShowZL &w) {
        seen << box(&w, "Edit4") << box(&w, "Edit1") << box(&w, "Edit3") << box(&w, "Edit2");
        seen << QString::number(w.findChild<QLineEdit *>("Edit1")->isEnabled());
        seen << QString::number(w.findChild<QLabel *>("Label5")->isVisible());
        seen << w.focusWidget()->objectName();
        scale = "1.75";
        // Refreshed by the one-second timer, as soon as a loaded machine lets it tick.
        seen << QString::number(QTest::qWaitFor([&] { return box(&w, "Edit1") == "1.75"; }, 20000)) << box(&w, "Edit2");
        click(&w, "TeThemeButton1");
    });
    EXPECT_EQ(window.weigh("8", "苹果"), std::optional<QString>("1.75"));
    // Expected: name, weight 1.5, price 8, amount 1.5×8=12, weight box disabled, hint label hidden
    // and focus on confirm; then 1.75 is seen with amount 1.75×8=14.
    EXPECT_EQ(seen, (QStringList{"苹果", "1.5", "8", "12", "0", "0", "TeThemeButton1", "1", "14"}));
    EXPECT_EQ(window.windowTitle(), "重量显示");
    EXPECT_FALSE(window.findChild<QTimer *>("Timer1")->isActive());
    EXPECT_EQ(window.ScaleWeight, TFM_ShowZL::NoWeight); // used: set back
    EXPECT_TRUE(prompt.messages.isEmpty());
}

TEST(WeightWindow, CancelHandsBackNoWeight)
{
    // Both the cancel button and Escape must end weigh with nullopt and stop the timer.
    for (const char *button : {"TeThemeButton2", "Escape"}) {
        TFM_ShowZL window([] { return QStringLiteral("2"); });
        whenShown<TFM_ShowZL>([&](TFM_ShowZL &w) {
            if (QByteArray(button) == "Escape")
                QTest::keyClick(&w, Qt::Key_Escape);
            else
                click(&w, button);
        });
        EXPECT_EQ(window.weigh("8", "苹果"), std::nullopt) << button;
        EXPECT_FALSE(window.findChild<QTimer *>("Timer1")->isActive()) << button;
    }
}

TEST(WeightWindow, WithoutAWeightFromTheScaleTheCashierTypesIt)
{
    RecordingPrompt prompt;
    // NoWeight from the callback enables the weight box for typing, focuses it and shows the hint
    // label.
    TFM_ShowZL window([] { return ScalePort::NoWeight; });
    QStringList seen;
    whenShown<TFM_ShowZL>([&](TFM_ShowZL &w) {
        auto *weight = w.findChild<QLineEdit *>("Edit1");
        seen << QString::number(weight->isEnabled()) << weight->text() << w.focusWidget()->objectName();
        seen << QString::number(w.findChild<QLabel *>("Label5")->isVisible());
        click(&w, "TeThemeButton1"); // nothing typed: asked again
        QTest::keyClicks(weight, "0");
        click(&w, "TeThemeButton1"); // no weight either
        // The window is still visible after both refusals, and each refusal prompted
        // EnterWeightMessage once.
        seen << QString::number(w.isVisible());
        weight->clear();
        QTest::keyClicks(weight, "0.75");
        // The amount box already shows 0.75×8=6 once the weight is typed; Return then confirms it.
        seen << box(&w, "Edit2");
        QTest::keyClick(weight, Qt::Key_Return);
    });
    EXPECT_EQ(window.weigh("8", "苹果"), std::optional<QString>("0.75"));
    EXPECT_EQ(seen, (QStringList{"1", "", "Edit1", "1", "1", "6"}));
    EXPECT_EQ(prompt.texts(), QStringList(2, TFM_ShowZL::EnterWeightMessage));
}

// The till as main() assembles it: the scale port opened at start-up on a pseudo-terminal, the
// weight window of a weighed goods item, and a label-scale bar code at the checkout.
class ScaleWindowsTest : public CheckoutTest
{
protected:
    void SetUp() override
    {
        CheckoutTest::SetUp();
        if (IsSkipped())
            return;
        data.reset(); // the main window has a data module of its own on the same connections
        char name[256] = {};
        // The slave's device name is written to System.ini [Ports] under COM3, so the till opens
        // the pty at start-up.
        ASSERT_EQ(openpty(&master, &slave, name, nullptr, nullptr), 0);
        IniFile ini(SystemIni(database().programDir()).path());
        ASSERT_TRUE(ini.load());
        ini.setValue("Ports", "COM3", QString::fromLocal8Bit(name));
        ASSERT_TRUE(ini.save());
        // These rights allow the login and the checkout, which startTill and ringUp both need.
        addStaff("07", "张三", "pw7", "'前台:前台登陆','前台:前台收款'");
        Goods apples{"00042"};
        apples.retail = "8";
        addGoods(apples);
        // isJZ=1 makes 00042 open the weight window when rung up; P1 stays a counted item.
        Sql::exec(db(), "update Goods set isJZ=1 where FIncode='00042'");
        Goods plain{"P1"};
        addGoods(plain);
        saveSetting("DZC_XH", "2");       // 友声计重秤BS-30KA
        saveSetting("Local_DB_Com", "2"); // COM3
        saveSetting("WS_TMLX", "1");      // 店码+商品编码+重量码
        // With these widths, 210004201500 yields goods 00042 at weight 1.5, as the label test
        // expects.
        saveSetting("WS_TMWMsg", "2,5,5");
        saveSetting("WS_TMLen", "12");
    }
    void TearDown() override
    {
        // The main window is destroyed while the pty still exists, so the till closes its port
        // first.
        main.reset();
        ::close(master);
        ::close(slave);
        CheckoutTest::TearDown();
    }

    void saveSetting(const QString &name, const QString &value)
    {
        Sql::exec(db(), "insert into DataDictionary(名称, 编号, 值) values ('系统设置', ?, ?)", {name, value});
    }

    void startTill()
    {
        // Logs in as staff 07. If startUp fails, the failure message lists every prompt text.
        main = std::make_unique<TFM_Main>(TFM_Main::Environment{database().programDir(), logInAs("07", "pw7")});
        registerScale(*main);
        ASSERT_TRUE(main->startUp()) << prompt.texts().join('|').toStdString();
        main->settings().loadItemLists(db());
        main->settings().setText(SettingDefinitions::DefaultClient, "零售客户");
    }

    // Opens the checkout, enters the texts in its entry box one by one and closes it; the bill's
    // lines as Fincode|FSL|FDJ|FJE, and the entry box after each text.
    QStringList ringUp(const QStringList &texts, QStringList *entryAfter = nullptr)
    {
        QStringList lines;
        // The checkout runs modally inside runAction, so the scale is plugged in first and the
        // typing is queued on its own event loop.
        registerCheckoutWindow(*main, {[&](TillCheckout &checkout) {
                                           plugInScale(*main, checkout);
                                           QTimer::singleShot(0, &checkout, [&] {
                                               auto *entry = checkout.control<QLineEdit>("Edit1");
                                               for (const QString &text : texts) {
                                                   entry->setText(text);
                                                   // entryAfter records what the box holds after each
                                                   // Return, e.g. empty after an accepted code and
                                                   // unchanged after a refused one.
                                                   QTest::keyClick(entry, Qt::Key_Return);
                                                   if (entryAfter)
                                                       *entryAfter << entry->text();
                                               }
                                               // The lines are read while the bill is still open,
                                               // before closing the checkout voids it.
                                               QSqlQuery q = Sql::exec(db(), "select Fincode, FSL, FDJ, FJE from XS_OutDepot_D "
                                                                             "where DH=? order by id",
                                                                       {checkout.bill().billNo()});
                                               while (q.next())
                                                   lines << QStringList{q.value(0).toString(), Decimal::fromVariant(q.value(1)).toString(),
                                                                        Decimal::fromVariant(q.value(2)).toString(),
                                                                        Decimal::fromVariant(q.value(3)).toString()}
                                                                .join('|');
                                               checkout.close();
                                           });
                                       },
                                       {}});
        // Answers the leave question asked when the checkout closes with lines; the choice must be
        // queued before runAction opens the window.
        prompt.choices = {1}; // a bill left with lines is voided
        EXPECT_TRUE(main->runAction("A_ShouKuan"));
        return lines;
    }

    void send(const QByteArray &bytes)
    {
        // A short write fails the test; the bytes reach the till's end of the pty.
        ASSERT_EQ(::write(master, bytes.constData(), size_t(bytes.size())), bytes.size());
    }

    int master = -1;
    int slave = -1;
    std::unique_ptr<TFM_Main> main;
};

TEST_P(ScaleWindowsTest, WeighedGoodsTakeTheScalesWeight)
{
    startTill();
    ScalePort *port = main->findChild<ScalePort *>("MSComm1");
    ASSERT_NE(port, nullptr);
    ASSERT_TRUE(port->isOpen());
    send(QByteArray::fromHex("FF0000050000")); // 500 g
    // Waits until the port reports 0.5 before the checkout asks for a weight.
    ASSERT_TRUE(QTest::qWaitFor([&] { return port->weight() == "0.5"; }, 5000));

    QStringList shown;
    whenShown<TFM_ShowZL>([&](TFM_ShowZL &w) {
        shown << box(&w, "Edit4") << box(&w, "Edit1") << box(&w, "Edit2");
        click(&w, "TeThemeButton1");
    });
    // The weighed line is 0.5×8=4, and P1 enters as quantity 1 at 10.
    EXPECT_EQ(ringUp({"00042", "P1"}), (QStringList{"00042|0.5|8|4", "P1|1|10|10"}));
    EXPECT_EQ(shown, (QStringList{"商品00042", "0.5", "4"}));

    // Cancelled, the weighing enters no line.
    whenShown<TFM_ShowZL>([&](TFM_ShowZL &w) { click(&w, "TeThemeButton2"); });
    QStringList entry;
    // With the weighing cancelled, the code stays in the entry box and no line is posted.
    EXPECT_EQ(ringUp({"00042"}, &entry), QStringList());
    EXPECT_EQ(entry, QStringList{"00042"});
    // Prompts accumulate over both ring-ups: one leave question from the first, and none from the
    // second, which has no line.
    EXPECT_EQ(prompt.texts(), QStringList{TFM_SF::LeaveQuestion}) << "only when the weighed line was left";

    main->close();
    // Closing the main window closes the scale port.
    EXPECT_FALSE(port->isOpen());
}

TEST_P(ScaleWindowsTest, WithoutAnyWeightTheCashierIsAsked)
{
    // With no scale configured the window falls back to a typed weight, and 1.25×8 gives 10.
    Sql::exec(db(), "update DataDictionary set 值='0' where 编号='DZC_XH'"); // no scale at all
    startTill();
    whenShown<TFM_ShowZL>([&](TFM_ShowZL &w) {
        auto *weight = w.findChild<QLineEdit *>("Edit1");
        QTest::keyClicks(weight, "1.25");
        QTest::keyClick(weight, Qt::Key_Return);
    });
    EXPECT_EQ(ringUp({"00042"}), QStringList{"00042|1.25|8|10"});
}

TEST_P(ScaleWindowsTest, ALabelScaleBarcodeEntersItsLine)
{
    startTill();
    QStringList entry;
    // The first code gives 00042 at 1.5 for 1.5×8=12 and clears the box. The second names goods
    // 00099, which is not seeded, so it is refused with WrongMessage and stays in the box.
    EXPECT_EQ(ringUp({"210004201500", "210009901500"}, &entry), QStringList{"00042|1.5|8|12"});
    EXPECT_EQ(entry, (QStringList{"", "210009901500"}));
    EXPECT_EQ(prompt.texts(), (QStringList{WeighedGoodsBarcode::WrongMessage, TFM_SF::LeaveQuestion}));
}

INSTANTIATE_DB_TEST_SUITE(ScaleWindowsTest);
