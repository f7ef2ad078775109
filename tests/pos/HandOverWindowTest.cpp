/*
 * Drives the hand-over window through the main window's action and checks what each way through it
 * leaves behind: the shift's row in SK_RiJie, the prompts recorded, the slip file in the port
 * folder and whether the main window still shows. SetUp points the ini's port folder at a
 * temporary directory, adds cashier 07 and a service goods S1, enables the hand-over print set on
 * port handover.bin, then starts the main window logged in and keeps its shift id. Each test first
 * adds bills tied to that shift with `bill`. It then calls `runHandOver`, whose walk runs from a
 * zero-delay timer once the window is built, and finally reads the stored values back.
 */
#include "FailingShiftWrites.h"
#include "SettlementFixture.h"
#include "TillLogin.h"

#include "pos/core/HandOver.h"
#include "pos/core/TillPrintout.h"
#include "pos/ui/HandOverAction.h"
#include "pos/ui/TFM_JiaoBan.h"
#include "pos/ui/TFM_Main.h"
#include "common/devices/PortNames.h"
#include "common/ui/ErrorGuard.h"
#include "common/text/Gbk.h"
#include "common/text/IniFile.h"
#include "tests/common/print/RecordingOutput.h"
#include "tests/support/RecordingPrompt.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>
#include <memory>

// The hand-over window opened by the main window's action 收款交班 for cashier 07, who logged in
// and so opened the shift; its slip goes raw to a port that is a file of the configured folder.
class HandOverWindowTest : public SettlementTest
{
protected:
    void SetUp() override
    {
        SettlementTest::SetUp();
        // When the base fixture has skipped the test, nothing else is set up.
        if (IsSkipped())
            return;
        // The folder is written to the system ini before the main window is built and started.
        IniFile ini(SystemIni(database().programDir()).path());
        ASSERT_TRUE(ini.load());
        // With the ports folder set to the temporary directory, `port()` finds the slip as a plain
        // file there.
        ini.setValue(PortNames::Section, PortNames::FolderKey, out.path());
        ASSERT_TRUE(ini.save());
        // Cashier 07 gets only the log-in and hand-over rights; the last test changes the
        // session's rights directly.
        addStaff("07", "张三", "pw7", "'前台:前台登陆','前台:收款交班'");
        Sql::exec(db(), "insert into Goods(FIncode, FName, FjName, FLeiBie, FJQJ) values ('S1', '服务', 'FW', '0201', 1)");
        // Enables the slip for one copy on the port file handover.bin.
        Sql::exec(db(), "update PrinterSet set PosPrint='启用', PosPort='handover.bin', PCount=1 where MName=?",
                  {HandOver::PrintSetName});
        main = std::make_unique<TFM_Main>(TFM_Main::Environment{database().programDir(), logInAs("07", "pw7")});
        // On failure, the prompts already recorded are printed to show why start-up refused.
        ASSERT_TRUE(main->startUp()) << prompt.texts().join('|').toStdString();
        main->show();
        // The shift opened by the log-in; bills, the SK_RiJie row and the direct hand-over are all
        // keyed by it.
        shift = main->session().CurBCID;
        ASSERT_FALSE(shift.isEmpty());
    }
    void TearDown() override
    {
        // The main window is destroyed before the base fixture's teardown runs.
        main.reset();
        SettlementTest::TearDown();
    }

    // A bill of the shift with one service line, left open or settled in cash (or by bank card).
    void bill(const QString &number, const QString &amount, bool settle = true, bool byCard = false)
    {
        const Decimal total = addBill(number, {{"S1", "0201", "1", amount}});
        // Tying the bill to the shift is what puts it in the hand-over's totals.
        Sql::exec(db(), "update XS_OutDepot_M set BCID=? where DH=?", {shift, number});
        if (!settle)
            return;
        // The request pays the whole total in cash; `byCard` moves all of it to bank card, so the
        // bill counts only under card.
        SettlementRequest r = request(number, total);
        if (byCard) {
            r.amounts.cash = 0;
            r.amounts.bankCard = total;
        }
        // Being an ASSERT in a void helper, a failure returns from `bill` only, and the calling
        // test goes on.
        ASSERT_EQ(this->settle(r).result, TillSettlement::Result::Settled);
    }

    // Runs the action; `walk` drives the window once it shows, which is closed afterwards if the
    // walk left it open.
    bool runHandOver(const std::function<void(TFM_JiaoBan &)> &walk)
    {
        // The callback receives the window as it is built, before it shows; its report output is
        // sent to the fixture's recorder.
        registerHandOverWindow(*main, [&](TFM_JiaoBan &window) {
            window.reportOutput = &output;
            // A zero-delay timer fires from the event loop only after this callback has returned,
            // so the walk acts on the shown window.
            QTimer::singleShot(0, &window, [&] {
                walk(window);
                // Rejecting a window the walk left open lets the action return, so the test cannot
                // hang on it.
                if (window.isVisible())
                    window.reject();
            });
        });
        // The action's result is false when it is refused, as for a cashier without the hand-over
        // right.
        return main->runAction("A_JiaoBan");
    }

    QString box(TFM_JiaoBan &window, const char *name) { return window.control<QLineEdit>(name)->text(); }
    void key(TFM_JiaoBan &window, Qt::Key k) { QTest::keyClick(&window, k); }

    // The isFlag value of the shift's row: the tests expect 1 once the shift is handed over and 0
    // while it is open.
    int shiftFlag() { return count("select isFlag from SK_RiJie where BCID=?", {shift}); }
    QString stored(const char *column)
    {
        const QVariant value =
            Sql::scalar(db(), QStringLiteral("select %1 from SK_RiJie where BCID=?").arg(QLatin1String(column)), {shift});
        // A NULL column reads "<null>", so an amount never written is told apart from a zero;
        // other values go through Decimal, so 50 reads "50".
        return value.isNull() ? QStringLiteral("<null>") : Decimal::fromVariant(value).toString();
    }
    QByteArray port() const
    {
        QFile file(QDir(out.path()).filePath("handover.bin"));
        // "<missing>" stands for no slip file at all, so a test can assert that nothing reached
        // the port.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    }
    void expectNothingSaidInATransaction()
    {
        // Each recorded prompt must have been shown outside a database transaction.
        for (const auto &message : prompt.messages)
            EXPECT_FALSE(message.insideTransaction) << message.text.toStdString();
    }

    RecordingPrompt prompt;
    RecordingOutput output;
    QTemporaryDir out;
    std::unique_ptr<TFM_Main> main;
    QString shift;
};

// Two settled bills of 30 in cash and 20 by card, plus one open bill of 70, make the window show
// and store 50 received, of which 30 is cash and 20 is card.
TEST_P(HandOverWindowTest, TheCashierHandsOverTheSettledTotalsAndTheProgramEnds)
{
    bill("XS-A", "30");
    bill("XS-B", "20", true, true);
    // The open bill is left out of the totals; it only raises the confirmation that names it.
    bill("XS-C", "70", false); // suspended
    QStringList shown;
    bool readOnly = true;
    ASSERT_TRUE(runHandOver([&](TFM_JiaoBan &window) {
        for (const char *name : {"DBEditFCZY", "DBEditYSJE", "DBEditSSJE", "DBEditXJJE", "DBEditXYJE", "DBEditCZJE",
                                 "DBEditJCJE", "DBEditJBXJ"})
            shown << box(window, name);
        // The receivable, cash and hand-over cash boxes must all be read-only.
        for (const char *name : {"DBEditYSJE", "DBEditXJJE", "DBEditJBXJ"})
            readOnly = readOnly && window.control<QLineEdit>(name)->isReadOnly();
        EXPECT_FALSE(box(window, "Edit5").isEmpty());
        EXPECT_TRUE(window.control<QCheckBox>("CheckBox1")->isChecked());
        window.control<QLineEdit>("DBEditFMemo")->setText("零钱已点清");
        // F11 hands over: it asks about the open bill, answered yes by default, then stores the
        // shift and prints.
        key(window, Qt::Key_F11);
    }));
    // In order: operator, receivable 50, received 50, cash 30, card 20, then two zeros, and the
    // hand-over cash 30, which equals the cash alone.
    EXPECT_EQ(shown, (QStringList{"07", "50", "50", "30", "20", "0", "0", "30"}));
    EXPECT_TRUE(readOnly);
    // Exactly two prompts appear: the confirmation naming XS-C, then the success message.
    ASSERT_EQ(prompt.messages.size(), 2) << prompt.texts().join('|').toStdString();
    EXPECT_EQ(prompt.messages[0].kind, "confirm");
    EXPECT_TRUE(prompt.messages[0].text.contains("XS-C")) << prompt.messages[0].text.toStdString();
    EXPECT_EQ(prompt.messages[1].text, "交班成功！");
    expectNothingSaidInATransaction();

    EXPECT_EQ(shiftFlag(), 1);
    // YSJE, SSJE, XJ and XYK store the same 50, 50, 30 and 20 that the window showed.
    EXPECT_EQ(stored("YSJE") + '|' + stored("SSJE") + '|' + stored("XJ") + '|' + stored("XYK"), "50|50|30|20");
    EXPECT_EQ(Sql::scalar(db(), "select FMemo from SK_RiJie where BCID=?", {shift}).toString(), "零钱已点清");
    // The slip is read from the port as GBK, and its hand-over cash line is checked with its
    // padding.
    const QString slip = text::fromGbk(port());
    EXPECT_TRUE(slip.contains("操作员:张三")) << slip.toStdString();
    EXPECT_TRUE(slip.contains("    交班现金:       30          ")) << slip.toStdString();
    // A hidden main window after a successful hand-over is how the program ending shows here.
    EXPECT_FALSE(main->isVisible()) << "the program ends";
}

// The log-in and hand-over times are shown whole in the window as it opens: no digit of the
// year or the seconds is cut off, whatever the digits.
TEST_P(HandOverWindowTest, TheLogInAndHandOverTimesAreShownWhole)
{
    // Computes the width a QLineEdit leaves for text the way it lays itself out: its style's
    // contents rect, minus its text margins, minus 2 px on each side.
    const auto textArea = [](QLineEdit *box) {
        QStyleOptionFrame frame;
        frame.initFrom(box);
        frame.lineWidth = box->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &frame, box);
        const QRect contents = box->style()->subElementRect(QStyle::SE_LineEditContents, &frame, box);
        const QMargins margins = box->textMargins();
        return contents.width() - margins.left() - margins.right() - 2 * 2; // the edit's own margin
    };
    QStringList checked;
    ASSERT_TRUE(runHandOver([&](TFM_JiaoBan &window) {
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        for (const char *name : {"DBEditSDate", "Edit5"}) {
            QLineEdit *box = window.control<QLineEdit>(name);
            // Each box is checked with its own text and with a sample whose year and seconds use
            // wide digits.
            for (const QString &text : {box->text(), QStringLiteral("2888-12-28 20:58:58")}) {
                box->setText(text);
                EXPECT_LE(box->fontMetrics().horizontalAdvance(text), textArea(box)) << name << ' ' << text.toStdString();
                checked << text;
            }
        }
    }));
    // Two boxes times two texts each.
    ASSERT_EQ(checked.size(), 4);
    for (const QString &text : checked)
        EXPECT_EQ(text.size(), 19) << text.toStdString();
}

TEST_P(HandOverWindowTest, CancellingTheSuspendedBillQuestionStoresNothing)
{
    bill("XS-A", "30");
    bill("XS-C", "70", false);
    // Declines the question about the open bill.
    prompt.answers = {false};
    bool stillOpen = false;
    ASSERT_TRUE(runHandOver([&](TFM_JiaoBan &window) {
        key(window, Qt::Key_F11);
        stillOpen = window.isVisible();
        // Escape closes the window that stayed open after the declined question.
        key(window, Qt::Key_Escape);
    }));
    EXPECT_TRUE(stillOpen);
    // The confirmation is the only prompt; no success message follows.
    EXPECT_EQ(prompt.messages.size(), 1);
    EXPECT_EQ(shiftFlag(), 0);
    EXPECT_EQ(stored("SSJE"), "<null>");
    EXPECT_EQ(port(), "<missing>");
    EXPECT_TRUE(main->isVisible());
}

// 打印 refuses a shift without bills; the hand-over with "交班后打印" ticked skips the slip and
// still ends the program.
TEST_P(HandOverWindowTest, AShiftWithoutBillsIsHandedOverWithoutASlip)
{
    // The shift has only an open bill, so no settled bills.
    bill("XS-C", "70", false);
    // Agrees to hand over despite the open bill.
    prompt.answers = {true};
    QString amount = "<unread>";
    ASSERT_TRUE(runHandOver([&](TFM_JiaoBan &window) {
        amount = box(window, "DBEditSSJE");
        // F1 prints, which reports the empty report; BitBtn3 then hands over.
        key(window, Qt::Key_F1);
        window.control<QPushButton>("BitBtn3")->click();
    }));
    // With nothing settled, the received-amount box is empty rather than 0.
    EXPECT_EQ(amount, "");
    // Three prompts: the empty report, the confirmation, and the success message.
    ASSERT_EQ(prompt.messages.size(), 3) << prompt.texts().join('|').toStdString();
    EXPECT_EQ(prompt.messages[0].text, "报表数据为空！");
    EXPECT_EQ(prompt.messages[2].text, "交班成功！");
    EXPECT_EQ(shiftFlag(), 1);
    // The shift is flagged, but with no settled bills SSJE stays NULL and no slip is written.
    EXPECT_EQ(stored("SSJE"), "<null>");
    EXPECT_EQ(port(), "<missing>");
    EXPECT_FALSE(main->isVisible());
}

// The shift is closed whatever becomes of its slip; a slip that cannot reach its port is told,
// at 打印 and at the hand-over alike, not passed over in silence.
TEST_P(HandOverWindowTest, ASlipThatCannotReachItsPortIsToldAndTheHandOverFinishes)
{
    bill("XS-A", "30");
    // The port names a file outside the configured folder, so the slip cannot be written there.
    Sql::exec(db(), "update PrinterSet set PosPort='../outside.bin' where MName=?", {HandOver::PrintSetName});
    ASSERT_TRUE(runHandOver([&](TFM_JiaoBan &window) {
        key(window, Qt::Key_F1);
        key(window, Qt::Key_F11);
    }));
    // Printing fails at F1 and again at F11, each told with the failure prefix. With no open bill
    // there is no confirmation, and the success still follows.
    ASSERT_EQ(prompt.messages.size(), 3) << prompt.texts().join('|').toStdString();
    EXPECT_TRUE(prompt.messages[0].text.startsWith(TillPrintout::FailedPrefix)) << prompt.messages[0].text.toStdString();
    EXPECT_TRUE(prompt.messages[1].text.startsWith(TillPrintout::FailedPrefix));
    EXPECT_EQ(prompt.messages[2].text, "交班成功！");
    expectNothingSaidInATransaction();
    EXPECT_EQ(shiftFlag(), 1);
    EXPECT_FALSE(main->isVisible());
}

TEST_P(HandOverWindowTest, AFailedWriteIsToldAndTheShiftAndProgramStay)
{
    bill("XS-A", "30");
    // Makes the shift's writes fail on the engine this instance runs.
    failShiftWrites(db(), database().engine());
    bool stillOpen = false;
    ASSERT_TRUE(runHandOver([&](TFM_JiaoBan &window) {
        key(window, Qt::Key_F11);
        stillOpen = window.isVisible();
    }));
    EXPECT_TRUE(stillOpen);
    ASSERT_EQ(prompt.messages.size(), 1);
    // The only prompt is the database-failure message; the window stays open, and nothing is
    // stored or printed.
    EXPECT_EQ(prompt.messages[0].text, ErrorGuard::DatabaseFailedMessage);
    expectNothingSaidInATransaction();
    EXPECT_EQ(shiftFlag(), 0);
    EXPECT_EQ(stored("SSJE") + '|' + stored("XJ"), "<null>|<null>");
    EXPECT_EQ(port(), "<missing>");
    EXPECT_TRUE(main->isVisible());
}

// 打印设置 opens the slip's print settings with the receipt printer's group; the shift's sales
// lists open through their actions, under their rights (their windows are not built yet, so they
// say so); without the right 收款交班, or for a shift handed over already, the window does not open.
TEST_P(HandOverWindowTest, TheButtonsOpenThePrintSettingsAndTheShiftLists)
{
    // Adds the two sales-list rights to those of the log-in.
    main->session().CurModRights = "'前台:前台登陆','前台:收款交班','前台:销售明细','前台:销售汇总'";
    QString caption;
    bool posGroupShown = false;
    ASSERT_TRUE(runHandOver([&](TFM_JiaoBan &window) {
        // Queued before F2 opens the modal print settings, this timer fires inside the modal
        // window's event loop and finds it as the active modal widget. If there is no modal
        // widget, or it is the hand-over window itself, the timer does nothing.
        QTimer::singleShot(0, [&] {
            QWidget *printSet = QApplication::activeModalWidget();
            if (!printSet || printSet == &window)
                return;
            caption = printSet->windowTitle();
            posGroupShown = printSet->findChild<QGroupBox *>("GroupBox4")->isVisible();
            printSet->close();
        });
        key(window, Qt::Key_F2);
        // Both list buttons answer with the not-yet message, giving the two prompts checked below.
        window.control<QPushButton>("BitBtn5")->click();
        window.control<QPushButton>("BitBtn6")->click();
    }));
    EXPECT_EQ(caption, "打印参数设置-POS交班单");
    EXPECT_TRUE(posGroupShown);
    EXPECT_EQ(prompt.texts(), QStringList(2, TFM_Main::NotYetMessage));
    // Opening settings and lists leaves the shift open.
    EXPECT_EQ(shiftFlag(), 0);

    prompt.messages.clear();
    main->session().CurModRights = "'前台:前台登陆'";
    // Without 收款交班 the action is refused and reports the refusal.
    EXPECT_FALSE(main->runAction("A_JiaoBan"));
    EXPECT_EQ(prompt.texts(), QStringList{TFM_Main::RefusedMessage});

    // A shift handed over meanwhile is not handed over again: the window does not open.
    main->session().CurModRights = "完全权限";
    // Hands the shift over directly, outside the window, so the action finds it closed.
    ASSERT_TRUE(HandOver::handOver(db(), {shift, QDateTime::currentDateTime(), "first"}).handedOver);
    prompt.messages.clear();
    bool opened = false;
    // The action still succeeds, but the walk never runs because the window was never built.
    EXPECT_TRUE(runHandOver([&](TFM_JiaoBan &) { opened = true; }));
    EXPECT_FALSE(opened);
    EXPECT_EQ(prompt.texts(), QStringList{HandOver::AlreadyHandedOverMessage});
    EXPECT_TRUE(main->isVisible());
}

// Runs every test once per database engine the suite is instantiated for.
INSTANTIATE_DB_TEST_SUITE(HandOverWindowTest);
