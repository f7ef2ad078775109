/*
 * Drives the shift finder TFM_JXCFind through a real TFM_Main logged in as cashier 07. SetUp
 * points the system ini's port folder at a temporary directory, grants the cashier the front-desk
 * rights, enables the receipt and shift-summary print sets on till.bin and summary.bin, and
 * registers the till devices, the checkout window and the finder windows. It then writes four
 * bills, three of them on the session's shift. The finder shows as a modal dialog, so each test
 * arms whenFinderShows before running the action that opens it, and the zero-timer callback acts
 * from inside the dialog's event loop. Checkout tests set inCheckout instead, which runs once the
 * checkout opens and is followed by closing it. Receipts are read back from the port files, and
 * report output is read from the RecordingOutput.
 */
#include "CheckoutFixture.h"
#include "TillLogin.h"

#include "pos/core/ReceiptPrinter.h"
#include "pos/core/ShiftSummaryPrint.h"
#include "pos/ui/CheckoutWindow.h"
#include "pos/ui/ShiftQueryWindows.h"
#include "pos/ui/TFM_JXCFind.h"
#include "pos/ui/TFM_Main.h"
#include "pos/ui/TFM_SF.h"
#include "pos/ui/TillDevices.h"
#include "common/db/DataSet.h"
#include "common/devices/PortNames.h"
#include "common/print/ReportFiles.h"
#include "common/text/Gbk.h"
#include "common/text/IniFile.h"
#include "tests/common/print/RecordingOutput.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>
#include <memory>

// The shift finder in its five roles, opened through the main window's actions and the keyboard
// checkout's keys by a logged-in cashier, on a shift with settled, open and suspended bills and a
// bill of another shift. Receipts and summaries go to files in the configured port folder.
class ShiftQueryWindowsTest : public CheckoutTest
{
protected:
    void SetUp() override
    {
        CheckoutTest::SetUp();
        if (IsSkipped())
            return;
        data.reset(); // the main window has a data module of its own on the same connections
        IniFile ini(SystemIni(database().programDir()).path());
        ASSERT_TRUE(ini.load());
        // Port names such as till.bin then resolve to files in the temporary folder, which port()
        // reads back.
        ini.setValue(PortNames::Section, PortNames::FolderKey, out.path());
        ASSERT_TRUE(ini.save());
        // The rights are passed as one quoted list that covers every role these tests open.
        addStaff("07", "张三", "pw7",
                 "'前台:前台登陆','前台:前台收款','前台:销售明细','前台:收款查询','前台:挂单解单','前台:销售汇总','前台:重打小票'");
        Sql::exec(db(), "insert into ClsMsg(FNo, ClsName) values ('0201', '饮料'), ('0301', '食品')");
        addGoods({"P1"});
        addGoods({"P2", "20", "0301"});
        // The receipt set prints one copy to till.bin; the shift summary set prints two to
        // summary.bin, which the summary test counts.
        Sql::exec(db(), "update PrinterSet set PosPrint='启用', PosPort='till.bin', PCount=1 where MName=?",
                  {ReceiptPrinter::PrintSetName});
        Sql::exec(db(), "update PrinterSet set PosPrint='启用', PosPort='summary.bin', PCount=2 where MName=?",
                  {ShiftSummaryPrinter::PrintSetName});

        main = std::make_unique<TFM_Main>(TFM_Main::Environment{database().programDir(), logInAs("07", "pw7")});
        // On failure, the recorded prompts explain why start-up stopped.
        ASSERT_TRUE(main->startUp()) << prompt.texts().join('|').toStdString();
        main->settings().loadItemLists(db());
        main->settings().setText(SettingDefinitions::DefaultClient, "零售客户");
        main->settings().setText("WS_KeXianGZ", "不启用");
        main->settings().setText("WS_QianXiangGZ", "不启用");
        TillDevices &devices = registerTillDevices(*main);
        devices.setReportOutput(&output);
        // The checkout plugs in the devices, then a zero timer runs inCheckout once events are
        // processed after it opens, and closes the checkout afterwards so that
        // runAction("A_ShouKuan") can return.
        registerCheckoutWindow(*main, {[this, &devices](TillCheckout &checkout) {
                                           devices.plugIn(checkout);
                                           QTimer::singleShot(0, &checkout, [this, &checkout] {
                                               if (inCheckout)
                                                   inCheckout(dynamic_cast<TFM_SF &>(checkout));
                                               checkout.close();
                                           });
                                       },
                                       {}});
        registerShiftQueryWindows(*main, devices);
        // S1, O1 and S2 go on the logged-in session's shift and X1 on another shift, which no
        // finder should list.
        shift = main->session().CurBCID;
        bill("S1", shift, 1, {{"P1", "2"}, {"P2", "1"}});
        bill("O1", shift, 0, {{"P1", "7"}});
        bill("S2", shift, 1, {{"P1", "1"}});
        bill("X1", "BC-999-20240300001", 1, {{"P1", "9"}});
    }

    void TearDown() override
    {
        main.reset();
        CheckoutTest::TearDown();
    }

    // Headers carry fixed amounts of 10 and lines a price of 10, so quantity "2" writes FJE 20;
    // settled is written as isFlag.
    void bill(const QString &number, const QString &bcid, int settled, const QList<std::pair<QString, QString>> &lines)
    {
        Sql::exec(db(),
                  "insert into XS_OutDepot_M(DH,FDate,QiJian,FCZY,FDepotNO,FClientNO,FType,isFlag,BCID,YS_JE,FJE,XJ_JE,SJXJ_JE) "
                  "values(?,'2024-03-05','202403','张三',?,'K01','POS销售',?,?,10,10,10,10)",
                  {number, Warehouse, settled, bcid});
        for (const auto &[goods, quantity] : lines)
            Sql::exec(db(), "insert into XS_OutDepot_D(DH,Fincode,FSL,FDJ,FJE,FYSDJ,FZK,FMemo) values(?,?,?,10,?,10,100,'0201')",
                      {number, goods, quantity, (*Decimal::parse(quantity) * 10).toString()});
    }

    // Runs `act` on the finder once it shows, then closes it unless `act` did; `act` must leave
    // the finder shown or closed as the test says.
    void whenFinderShows(std::function<void(TFM_JXCFind &)> act)
    {
        // The timer fires inside the finder's modal loop while runAction is still running. A
        // missing finder is added to failures, because a gtest assertion here would only leave the
        // callback. After act, a finder that is still visible is rejected so that the action can
        // return.
        QTimer::singleShot(0, main.get(), [this, act] {
            auto *finder = qobject_cast<TFM_JXCFind *>(QApplication::activeModalWidget());
            if (!finder) {
                failures << "no finder";
                return;
            }
            act(*finder);
            if (finder->isVisible())
                finder->reject();
        });
    }

    static QStringList bills(TFM_JXCFind &finder)
    {
        QStringList numbers;
        DataSet &headers = finder.headers();
        // Fetched in full so that rowCount counts every bill.
        headers.fetchAll();
        for (int i = 0; i < headers.rowCount(); ++i)
            numbers << headers.text(i, headers.fieldIndex("DH"));
        return numbers;
    }

    static void press(TFM_JXCFind &finder, int key)
    {
        // Keys are sent to the focused grid, as a cashier's keystrokes would reach it.
        QTableView *grid = finder.findChild<QTableView *>("DBGridEh1");
        grid->setFocus();
        QTest::keyClick(grid, Qt::Key(key));
    }

    QByteArray port(const QString &name) const
    {
        QFile file(QDir(out.path()).filePath(name));
        // An absent file reads as "<missing>", so a failed comparison shows that the file is
        // absent rather than an empty string.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    }

    int emptyOpenBills()
    {
        // Open headers without lines are empty sales, which the checkout tests expect the checkout
        // to drop or keep.
        return count("select count(*) from XS_OutDepot_M m where isFlag=0 and not exists(select 1 from XS_OutDepot_D d where d.DH=m.DH)");
    }

    QTemporaryDir out;
    RecordingOutput output;
    std::unique_ptr<TFM_Main> main;
    QString shift;
    QStringList failures;
    // Left empty, the checkout simply closes; checkout tests set it before running A_ShouKuan.
    std::function<void(TFM_SF &)> inCheckout;
};

// Each role's caption, tabs and status; a role that sets nothing keeps what the last one left.
TEST_P(ShiftQueryWindowsTest, EachRoleListsThisShiftsBillsWithItsPreset)
{
    struct Seen
    {
        QString caption;
        bool listTab = false;
        bool summaryTab = false;
        int current = -1;
        QString status;
        QStringList bills;
        QString cashier;
    };
    // Set once, on the first showing that has both tabs with the list tab current.
    int summaryRows = -1;
    const auto look = [&](const QString &action) {
        Seen seen;
        whenFinderShows([&](TFM_JXCFind &f) {
            auto *tabs = f.findChild<QTabWidget *>("PageControl1");
            seen = {f.windowTitle(), tabs->isTabVisible(0), tabs->isTabVisible(1), tabs->currentIndex(),
                    f.findChild<QComboBox *>("ComboBox1")->currentText(), bills(f),
                    f.findChild<QLineEdit *>("Edit2")->text()};
            if (summaryRows < 0 && tabs->isTabVisible(1) && tabs->currentIndex() == 0) {
                tabs->setCurrentIndex(1); // changing the tab reads that tab's list
                // A summary that never opened counts as 0 rows.
                summaryRows = f.summary().isOpen() ? f.summary().rowCount() : 0;
                tabs->setCurrentIndex(0);
            }
        });
        // The callback has filled seen and closed the finder by the time runAction returns.
        EXPECT_TRUE(main->runAction(action)) << action.toStdString();
        return seen;
    };
    struct Case
    {
        const char *action;
        QString caption;
        bool listTab, summaryTab;
        int current;
        QString status;
        QStringList bills;
    };
    const QList<Case> cases = {
        // The first showing: both tabs, the list, every bill of the shift.
        {"A_SFFind", "本班次收款查询", true, true, 0, "", {"S1", "O1", "S2"}},
        {"A_XSFind", "本班次销售明细表", true, false, 0, "已审核", {"S1", "S2"}},
        {"A_GuaDanJieGua", "挂单解挂", true, false, 0, "未审核", {"O1"}},
        // Never a receipt for an unpaid bill, whatever the status left.
        {"A_PrintXSD", "重打小票", true, false, 0, "已审核", {"S1", "S2"}},
        {"A_GuaDanJieGua", "挂单解挂", true, false, 0, "未审核", {"O1"}},
        {"A_SFFind", "本班次收款查询", true, false, 0, "未审核", {"O1"}},
        {"A_XSHZ", "本班次销售汇总表", false, true, 1, "已审核", {"O1"}}, // the list is not read again
        {"A_SFFind", "本班次收款查询", false, true, 1, "已审核", {"O1"}},
    };
    for (const Case &c : cases) {
        const Seen seen = look(c.action);
        EXPECT_EQ(seen.caption, c.caption) << c.action;
        EXPECT_EQ(seen.listTab, c.listTab) << c.action;
        EXPECT_EQ(seen.summaryTab, c.summaryTab) << c.action;
        EXPECT_EQ(seen.current, c.current) << c.action;
        EXPECT_EQ(seen.status, c.status) << c.action;
        EXPECT_EQ(seen.bills, c.bills) << c.action;
        // The cashier box is checked only for roles that show the list tab.
        if (c.listTab) {
            EXPECT_EQ(seen.cashier, "张三") << c.action;
        }
    }
    // The shift's two settled bills hold two goods, P1 and P2, which gives two summary rows.
    EXPECT_EQ(summaryRows, 2);
    EXPECT_EQ(failures, QStringList());
    EXPECT_EQ(prompt.texts(), QStringList());
}

// The tenders' columns follow the payment dialog's tenders, as the settings say at the showing.
TEST_P(ShiftQueryWindowsTest, OnlyEnabledTendersHaveTheirColumn)
{
    for (const char *tender : {"SK_XJ", "SK_CZ", "SK_YH", "SK_PJ", "SK_QT"})
        main->settings().setText(tender, "启用");
    // All five tenders are switched on and then two are switched off; the expected captions hold
    // no column for those two.
    main->settings().setText("SK_CZ", "禁用");
    main->settings().setText("SK_QT", "禁用");
    QStringList captions;
    whenFinderShows([&](TFM_JXCFind &f) {
        auto *grid = f.findChild<QTableView *>("DBGridEh1");
        for (int i = 0; i < grid->model()->columnCount(); ++i)
            captions << grid->model()->headerData(i, Qt::Horizontal).toString();
    });
    ASSERT_TRUE(main->runAction("A_XSFind"));
    EXPECT_EQ(captions, (QStringList{"单号", "日期", "应收金额", "实收金额", "现金", "银行卡", "票券", "计次", "负责人", "审核"}));
}

TEST_P(ShiftQueryWindowsTest, FromTheMainWindowNoBillIsResumedAndAReprintLeavesNoBillBehind)
{
    // Counted beforehand so the test can show that the reprint adds no header.
    const int headers = count("select count(*) from XS_OutDepot_M");
    QStringList after;
    whenFinderShows([&](TFM_JXCFind &f) {
        f.findChild<QTableView *>("DBGridEh1")->setFocus();
        press(f, Qt::Key_Return); // nobody asked for a bill
        after << (f.isVisible() ? "shown" : "closed");
    });
    ASSERT_TRUE(main->runAction("A_GuaDanJieGua"));
    EXPECT_EQ(after, QStringList{"shown"});
    // O1 is still open, so Return here resumed nothing.
    EXPECT_EQ(count("select isFlag from XS_OutDepot_M where DH='O1'"), 0);

    whenFinderShows([&](TFM_JXCFind &f) {
        ASSERT_TRUE(f.headers().locate("DH", "S1"));
        // F2 on the located S1 reprints it and closes the finder; the receipt is read back from
        // till.bin as GBK text.
        press(f, Qt::Key_F2);
        after << (f.isVisible() ? "shown" : "closed");
    });
    ASSERT_TRUE(main->runAction("A_PrintXSD"));
    EXPECT_EQ(after.last(), "closed");
    const QString printed = text::fromGbk(port("till.bin"));
    EXPECT_TRUE(printed.contains("单号:S1")) << printed.toStdString();
    EXPECT_TRUE(printed.contains("商品P2")) << printed.toStdString();
    EXPECT_EQ(count("select count(*) from XS_OutDepot_M"), headers);
    EXPECT_EQ(failures, QStringList());
    EXPECT_EQ(prompt.texts(), QStringList());
}

// The sale stands whatever becomes of its receipt: the cashier is told, and no bill is left.
TEST_P(ShiftQueryWindowsTest, AReprintThatCannotReachItsPrinterIsToldAndLeavesNoBill)
{
    // LPT1 is mapped to a path that does not exist and the receipt set is pointed at LPT1, so the
    // reprint cannot reach its printer; the prompt names both the port and the path, no file is
    // created and no header is added.
    const QString missing = QDir(out.path()).filePath("no-printer");
    IniFile ini(SystemIni(database().programDir()).path());
    ASSERT_TRUE(ini.load());
    ini.setValue(PortNames::Section, "LPT1", missing);
    ASSERT_TRUE(ini.save());
    Sql::exec(db(), "update PrinterSet set PosPort='LPT1' where MName=?", {ReceiptPrinter::PrintSetName});
    const int headers = count("select count(*) from XS_OutDepot_M");
    whenFinderShows([&](TFM_JXCFind &f) { press(f, Qt::Key_F2); });
    ASSERT_TRUE(main->runAction("A_PrintXSD"));
    EXPECT_EQ(prompt.texts(), QStringList{"小票打印失败：“LPT1”（" + missing + "）不存在或未连接"});
    EXPECT_EQ(count("select count(*) from XS_OutDepot_M"), headers);
    EXPECT_FALSE(QFile::exists(missing));
    EXPECT_EQ(failures, QStringList());
}

// PageUp suspends the bill and, on an empty bill, opens the list whose pick the checkout goes on
// with; a bill that another till settled meanwhile is refused and the list read again.
TEST_P(ShiftQueryWindowsTest, ASuspendedBillIsResumedInTheOpenCheckout)
{
    QString suspended, resumed, afterRefusal;
    QStringList listed, relisted;
    bool resumedLines = false;
    // Each whenFinderShows is armed before the key that opens the finder, because the finder is
    // modal and the key returns only after it closes.
    inCheckout = [&](TFM_SF &checkout) {
        auto *entry = checkout.control<QLineEdit>("Edit1");
        // Entering P1 gives the bill a line, so the next PageUp suspends the bill rather than
        // opening the list.
        QTest::keyClicks(entry, "P1");
        QTest::keyClick(entry, Qt::Key_Return);
        suspended = checkout.bill().billNo();
        QTest::keyClick(entry, Qt::Key_PageUp); // suspended, a new sale
        whenFinderShows([&](TFM_JXCFind &f) {
            listed = bills(f);
            ASSERT_TRUE(f.headers().locate("DH", suspended));
            press(f, Qt::Key_Return);
        });
        QTest::keyClick(entry, Qt::Key_PageUp); // the empty sale goes; the list opens
        resumed = checkout.bill().billNo();
        resumedLines = checkout.bill().hasLines();

        // The resumed bill has lines, so this PageUp suspends it again, which gives the second
        // success prompt and a new empty sale.
        QTest::keyClick(entry, Qt::Key_PageUp);
        whenFinderShows([&](TFM_JXCFind &f) {
            Sql::exec(db(), "update XS_OutDepot_M set isFlag=1 where DH='O1'"); // another till took it
            ASSERT_TRUE(f.headers().locate("DH", "O1"));
            press(f, Qt::Key_Return);
            // After the refusal the finder stays open and reads its list again, so only the
            // suspended bill remains.
            relisted = bills(f);
        });
        QTest::keyClick(entry, Qt::Key_PageUp);
        // The checkout keeps its own new sale, not O1.
        afterRefusal = checkout.bill().billNo();
    };
    ASSERT_TRUE(main->runAction("A_ShouKuan"));
    EXPECT_EQ(listed, (QStringList{"O1", suspended}));
    EXPECT_EQ(resumed, suspended);
    EXPECT_TRUE(resumedLines);
    EXPECT_EQ(relisted, QStringList{suspended});
    EXPECT_NE(afterRefusal, "O1");
    EXPECT_EQ(prompt.texts(), (QStringList{"挂单成功！", "挂单成功！", "此单据已结算或已作废，不能修改！"}));
    EXPECT_EQ(failures, QStringList());
    EXPECT_EQ(emptyOpenBills(), 0) << "the checkout's last empty sale went with it";
}

TEST_P(ShiftQueryWindowsTest, CtrlPReprintsTheChosenSettledBillAndTheCheckoutGoesOnWithASale)
{
    QStringList listed;
    QString f10, title, billAfter;
    int emptyBills = -1;
    bool sale = false;
    inCheckout = [&](TFM_SF &checkout) {
        auto *entry = checkout.control<QLineEdit>("Edit1");
        // Only records the finder that F10 opens; whenFinderShows closes it.
        whenFinderShows([&](TFM_JXCFind &f) { f10 = f.windowTitle() + u'/' + bills(f).join(u','); });
        QTest::keyClick(entry, Qt::Key_F10);
        QTest::keyClick(entry, Qt::Key_T, Qt::ControlModifier); // a return bill is open
        whenFinderShows([&](TFM_JXCFind &f) {
            listed = bills(f);
            ASSERT_TRUE(f.headers().locate("DH", "S2"));
            // F2 on S2 prints it and closes the finder, and the checkout then goes on with a sale.
            press(f, Qt::Key_F2);
        });
        QTest::keyClick(entry, Qt::Key_P, Qt::ControlModifier);
        title = checkout.control<QLabel>("Label21")->text();
        sale = checkout.bill().isSale();
        billAfter = checkout.bill().billNo();
        // Read while the checkout is still open, because it closes after inCheckout returns.
        emptyBills = emptyOpenBills();
    };
    ASSERT_TRUE(main->runAction("A_ShouKuan"));
    EXPECT_EQ(f10, "本班次销售明细表/S1,S2");
    EXPECT_EQ(listed, (QStringList{"S1", "S2"}));
    const QString printed = text::fromGbk(port("till.bin"));
    EXPECT_TRUE(printed.contains("单号:S2")) << printed.toStdString();
    EXPECT_FALSE(printed.contains("单号:S1"));
    EXPECT_EQ(title, "销售开单");
    EXPECT_TRUE(sale);
    EXPECT_FALSE(billAfter.isEmpty());
    EXPECT_EQ(emptyBills, 1) << "only the new sale; the empty return went";
    EXPECT_EQ(failures, QStringList());
    EXPECT_EQ(prompt.texts(), QStringList());
}

TEST_P(ShiftQueryWindowsTest, TheGoodsSummaryListsAndPrintsTheSettledBillsGoods)
{
    QStringList rows, footers;
    QByteArray raw;
    QString settingsCaption;
    bool posGroup = false;
    whenFinderShows([&](TFM_JXCFind &f) {
        DataSet &summary = f.summary();
        summary.fetchAll();
        for (int i = 0; i < summary.rowCount(); ++i)
            rows << summary.text(i, summary.fieldIndex("ClsName")) + u'/' + summary.text(i, summary.fieldIndex("Fincode")) + u'/'
                        + Decimal::fromVariant(summary.value(i, summary.fieldIndex("FSL"))).toString();
        // With PosPrint enabled, Button5 prints the summary straight to summary.bin.
        f.findChild<QPushButton *>("Button5")->click();
        raw = port("summary.bin");

        // The summary set is then switched off the port and set to direct printing, and a report
        // file is copied in, so the second Button5 goes to the report output that RecordingOutput
        // records.
        Sql::exec(db(), "update PrinterSet set PosPrint='禁用', P_MoShi='直接打印' where MName=?", {ShiftSummaryPrinter::PrintSetName});
        const QString folder = ReportFiles::folder(database().programDir());
        QDir().mkpath(folder);
        QFile::copy(QStringLiteral(VANTORY_REPORT_DIR "/POSJiaoBan.vrt"), QDir(folder).filePath("POSJiaoBan.vrt"));
        f.findChild<QPushButton *>("Button5")->click();

        // Armed before Button6 because the print settings dialog is modal. The callback records
        // the dialog's caption and whether GroupBox4 shows, then rejects the dialog; it does
        // nothing when no other modal dialog is active.
        QTimer::singleShot(0, &f, [&] {
            QWidget *settings = QApplication::activeModalWidget();
            if (!settings || settings == &f)
                return;
            settingsCaption = settings->windowTitle();
            posGroup = settings->findChild<QWidget *>("GroupBox4")->isVisibleTo(settings);
            qobject_cast<QDialog *>(settings)->reject();
        });
        f.findChild<QPushButton *>("Button6")->click();

        // Filtering on "none" empties the summary, so the last Button5 only gives the empty-report
        // prompt.
        f.findChild<QLineEdit *>("Edit4")->setText("none");
        f.findChild<QPushButton *>("Button4")->click();
        f.findChild<QPushButton *>("Button5")->click();
    });
    ASSERT_TRUE(main->runAction("A_XSHZ"));
    // S1 and S2 only: neither the open bill nor the other shift's.
    EXPECT_EQ(rows, (QStringList{"食品/P2/1", "饮料/P1/3"}));

    const QString text = text::fromGbk(raw);
    EXPECT_TRUE(raw.startsWith(QByteArray::fromHex("1d2101"))) << raw.toHex().toStdString();
    // Two copies, matching the summary set's PCount of 2.
    EXPECT_EQ(text.count("班次号:" + shift), 2) << "PCount copies";
    // Each category heading comes before its goods, with the 食品 group first.
    EXPECT_LT(text.indexOf("[食品]"), text.indexOf("商品P2/1"));
    EXPECT_LT(text.indexOf("商品P2/1"), text.indexOf("[饮料]"));
    EXPECT_LT(text.indexOf("[饮料]"), text.indexOf("商品P1/3"));
    EXPECT_TRUE(raw.endsWith(QByteArray::fromHex("1b6406")));

    // Two recorded jobs, both routed to the same printer name.
    ASSERT_EQ(output.route(), (QStringList{"前台打印机", "前台打印机"}));
    EXPECT_TRUE(output.jobs[0].text.contains("商品销售汇总表")) << output.jobs[0].text.toStdString();
    EXPECT_TRUE(output.jobs[0].text.contains("[饮料]")) << output.jobs[0].text.toStdString();
    EXPECT_EQ(settingsCaption, "打印参数设置-POS销售汇总");
    EXPECT_TRUE(posGroup);
    EXPECT_EQ(prompt.texts(), QStringList{"报表数据为空！"});
    EXPECT_EQ(failures, QStringList());
}

INSTANTIATE_DB_TEST_SUITE(ShiftQueryWindowsTest);
