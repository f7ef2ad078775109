/*
 * Drives a full cashier sale through the till's main window with the pole display, cash drawer and
 * receipt printer plugged in, then checks what reached each device. SetUp maps COM1 in the system
 * ini to a pseudo-terminal and the port folder to a temporary directory. The pole's frames are
 * read back from that line, and the drawer kick and the receipt from the till.bin file in the
 * folder. Each test registers a checkout hook that plugs the devices into the checkout the main
 * window opens and queues the cashier's keystrokes on it. The expectations run after runAction, on
 * values those queued steps captured.
 */
#include "CheckoutFixture.h"
#include "SerialLine.h"
#include "TillLogin.h"

#include "pos/core/ReceiptPrinter.h"
#include "pos/ui/CheckoutWindow.h"
#include "pos/ui/PaymentWindow.h"
#include "pos/ui/TFM_Main.h"
#include "pos/ui/TFM_SF.h"
#include "pos/ui/TillDevices.h"
#include "common/devices/CashDrawer.h"
#include "common/devices/PortNames.h"
#include "common/text/Gbk.h"
#include "common/text/IniFile.h"
#include "tests/common/print/RecordingOutput.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>
#include <memory>

// A cashier's sale through the main window's checkout with the devices plugged in: the pole
// display on a pseudo-terminal as COM1, the receipt and drawer port a file in the configured
// folder.
class TillDevicesTest : public CheckoutTest
{
protected:
    void SetUp() override
    {
        CheckoutTest::SetUp();
        // A skipped base setup leaves no database to configure, so nothing below may run.
        if (IsSkipped())
            return;
        data.reset(); // the main window has a data module of its own on the same connections
        // The COM1 mapping below needs the pseudo-terminal's path; an empty path means SerialLine
        // could not open one.
        ASSERT_FALSE(line.path().isEmpty()) << "no pseudo-terminal";
        // The folder and the COM1 mapping are saved to the system ini here, before any test builds
        // its main window.
        IniFile ini(SystemIni(database().programDir()).path());
        ASSERT_TRUE(ini.load());
        ini.setValue(PortNames::Section, PortNames::FolderKey, out.path());
        ini.setValue(PortNames::Section, "COM1", line.path());
        ASSERT_TRUE(ini.save());
        // Cashier 07 gets the login and checkout rights that logInAs("07", "pw7") and the
        // A_ShouKuan action rely on.
        addStaff("07", "张三", "pw7", "'前台:前台登陆','前台:前台收款'");
        addGoods({"P2", "20"});
        // One copy of the receipt, enabled, on port till.bin, which port() reads from the out
        // folder.
        Sql::exec(db(), "update PrinterSet set PosPrint='启用', PosPort='till.bin', PCount=1 where MName=?",
                  {ReceiptPrinter::PrintSetName});
    }

    // F1, then the cash typed into the payment dialog and F8; what went wrong is added to `paying`.
    void pay(TillCheckout &checkout, const QString &cashText, QStringList &paying)
    {
        // F1 is expected to open the payment dialog modally, so the keyClick at the end does not
        // return until the dialog closes. This zero-delay timer is queued first and runs inside
        // that dialog's event loop.
        QTimer::singleShot(0, &checkout, [&, cashText] {
            auto *payment = qobject_cast<QDialog *>(QApplication::activeModalWidget());
            // If the active modal widget is still the checkout itself, F1 opened no dialog.
            if (!payment || payment == &checkout) {
                paying << "no payment dialog";
                return;
            }
            // Key clicks only reach the dialog once it is the active window.
            QApplication::setActiveWindow(payment);
            if (!QTest::qWaitForWindowActive(payment)) {
                paying << "the payment dialog never became active";
                return;
            }
            auto *cash = payment->findChild<QLineEdit *>("DBEditEh1");
            cash->setFocus();
            // Clearing first makes the typed text replace any amount already in the box; Return
            // commits it before F8 settles.
            cash->clear();
            QTest::keyClicks(cash, cashText);
            QTest::keyClick(cash, Qt::Key_Return);
            QTest::keyClick(payment, Qt::Key_F8);
            // A dialog still visible after F8 means settling was refused. The prompts explain why,
            // and reject() ends the modal loop so the test cannot hang.
            if (payment->isVisible()) {
                paying << "not settled: " + prompt.texts().join('|');
                payment->reject();
            }
        });
        QTest::keyClick(checkout.control<QLineEdit>("Edit1"), Qt::Key_F1);
    }

    // "<missing>" stands for no file at all, so a test can tell "nothing was ever written" apart
    // from an empty write.
    QByteArray port() const
    {
        QFile file(QDir(out.path()).filePath("till.bin"));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    }

    // The pole display's frames as "command:value", in order.
    QStringList pole()
    {
        // Everything the pseudo-terminal has received so far, split into frames on carriage
        // returns.
        const QByteArray bytes = line.received();
        QStringList frames;
        for (const QByteArray &frame : bytes.split('\r')) {
            // A frame of the expected shape is at least 6 bytes: the two-byte prefix, one command
            // byte, the three-byte marker, then the value. For example prefix + "1" + marker +
            // "20" becomes "1:20". Any other non-empty frame is kept as "?" plus its hex, so
            // unexpected output shows in a failing expectation.
            if (frame.size() >= 6 && frame.startsWith("\x1bs") && frame.mid(3, 3) == "\x1bQA")
                frames << QString::fromLatin1(frame.mid(2, 1) + ':' + frame.mid(6));
            else if (!frame.isEmpty())
                frames << QStringLiteral("?") + QString::fromLatin1(frame.toHex());
        }
        return frames;
    }

    // Cashier 07's till with the pole display and the cash drawer switched off; nothing when it
    // did not start.
    std::unique_ptr<TFM_Main> startWithoutDisplayOrDrawer()
    {
        // Built on the heap so the caller can check for nullptr when startUp fails.
        auto main = std::make_unique<TFM_Main>(TFM_Main::Environment{database().programDir(), logInAs("07", "pw7")});
        if (!main->startUp())
            return nullptr;
        // configure switches both devices on, so the two lines after it must come later to switch
        // them off again.
        configure(main->settings());
        main->settings().setText("WS_KeXianGZ", "不启用");
        main->settings().setText("WS_QianXiangGZ", "不启用");
        return main;
    }

    void configure(Settings &s)
    {
        // The item lists are loaded before any value is set.
        s.loadItemLists(db());
        s.setText(SettingDefinitions::DefaultClient, "零售客户");
        s.setText("WS_QianXiangGZ", "启用");
        s.setText("WS_KeXianGZ", "启用");
        s.setText("WS_KeXianXH", "普通八位LED客显");
        // COM1 is the name SetUp mapped to the pseudo-terminal, at 9600 baud.
        s.setText("WS_KeXianDuanKou", "COM1");
        s.setText("WS_BoTeLu", "9600");
        s.setText("XS_SaveDaYin", "保存后打印");
    }

    // Holds the drawer and receipt port file; removed with the fixture.
    QTemporaryDir out;
    // Stands in as COM1; pole() reads what it received.
    SerialLine line;
};

TEST_P(TillDevicesTest, ASaleShowsOnThePoleKicksTheDrawerAndPrintsItsReceipt)
{
    // Kept on the stack, since this test asserts startUp directly.
    TFM_Main main({database().programDir(), logInAs("07", "pw7")});
    ASSERT_TRUE(main.startUp());
    configure(main.settings());
    TillDevices &devices = registerTillDevices(main);
    RecordingOutput output;
    // The receipt goes to the port file, not to report jobs; the last expectations check that
    // output recorded nothing.
    devices.setReportOutput(&output);

    QStringList openPole, salePole, paidPole, paying;
    QByteArray kicked, printed;
    QString billNo;
    // The pole is read before anything is entered, after F12, and after paying, so each phase's
    // frames are kept apart. With a total of 20 and 50 in cash, the change is 50 - 20 = 30, which
    // is why "3:50" and "4:30" are expected.
    const auto walk = [&](TillCheckout &checkout) {
        openPole = pole();
        auto *entry = checkout.control<QLineEdit>("Edit1");
        QTest::keyClicks(entry, "P2");
        QTest::keyClick(entry, Qt::Key_Return);
        billNo = checkout.bill().billNo();
        QTest::keyClick(entry, Qt::Key_F12);
        // The drawer port is read right after F12, before payment writes the receipt to the same
        // file.
        kicked = port();
        salePole = pole();
        pay(checkout, "50", paying);
        printed = port();
        paidPole = pole();
        checkout.close();
    };
    // The payment is plugged in before the devices. The walk is queued so it runs once the
    // checkout's own event loop is running.
    registerCheckoutWindow(main, {[&](TillCheckout &checkout) {
                                      plugInPayment(main, checkout);
                                      devices.plugIn(checkout);
                                      QTimer::singleShot(0, &checkout, [&] { walk(checkout); });
                                  },
                                  {}});
    ASSERT_TRUE(main.runAction("A_ShouKuan"));

    EXPECT_EQ(paying, QStringList());
    EXPECT_EQ(openPole, QStringList{"0:0.00"}) << "written once open, not before";
    EXPECT_EQ(kicked, CashDrawer::Kick);
    EXPECT_EQ(salePole, QStringList{"1:20"});
    EXPECT_EQ(prompt.texts(), QStringList{"收款成功！"});
    // The sale is stored exactly once under the bill number read after the scan.
    EXPECT_EQ(count("select isFlag from XS_OutDepot_M where DH=?", {billNo}), 1);
    // F1: the total; the dialog's cash and change; after the receipt, the next bill.
    ASSERT_GE(paidPole.size(), 2);
    EXPECT_EQ(paidPole.first(), "2:20");
    EXPECT_TRUE(paidPole.contains("3:50")) << paidPole.join(' ').toStdString();
    EXPECT_TRUE(paidPole.contains("4:30")) << paidPole.join(' ').toStdString();
    EXPECT_EQ(paidPole.mid(paidPole.size() - 2), (QStringList{"0:0.00", "2:0.00"}));
    // The receipt file must start and end with fixed byte sequences and carry the bill number as
    // GBK text.
    EXPECT_TRUE(printed.startsWith(QByteArray::fromHex("1d2101"))) << printed.toHex().toStdString();
    EXPECT_TRUE(text::fromGbk(printed).contains(QStringLiteral("单号:") + billNo));
    EXPECT_TRUE(printed.endsWith(QByteArray::fromHex("1b6405")));
    EXPECT_TRUE(output.jobs.isEmpty());
    // Closing the checkout also closes the pole display.
    EXPECT_FALSE(devices.poleDisplay().isOpen()) << "closed with the checkout";
}

TEST_P(TillDevicesTest, WithTheDisplayAndDrawerOffNothingReachesTheirPorts)
{
    // Both devices are off from the start, but the receipt print set from SetUp is left as it is.
    const std::unique_ptr<TFM_Main> till = startWithoutDisplayOrDrawer();
    ASSERT_TRUE(till);
    TFM_Main &main = *till;
    TillDevices &devices = registerTillDevices(main);
    registerCheckoutWindow(main, {[&](TillCheckout &checkout) {
                                      devices.plugIn(checkout);
                                      QTimer::singleShot(0, &checkout, [&] {
                                          auto *entry = checkout.control<QLineEdit>("Edit1");
                                          QTest::keyClicks(entry, "P2");
                                          QTest::keyClick(entry, Qt::Key_Return);
                                          QTest::keyClick(entry, Qt::Key_F12);
                                          checkout.close();
                                      });
                                  },
                                  {}});
    prompt.choices = {1}; // the bill left behind is voided
    ASSERT_TRUE(main.runAction("A_ShouKuan"));
    EXPECT_FALSE(devices.poleDisplay().isOpen());
    // Nothing on the line and no port file: neither the display nor the drawer kick wrote
    // anything.
    EXPECT_EQ(pole(), QStringList());
    EXPECT_EQ(port(), "<missing>");
    // The only prompt is the question asked when the checkout closes with an unpaid bill.
    EXPECT_EQ(prompt.texts(), QStringList{TFM_SF::LeaveQuestion});
}

// A receipt port that is not there: the sales stand, and the cashier is told once each time the
// checkout opens, not at every sale.
TEST_P(TillDevicesTest, AReceiptThatCannotBePrintedIsToldOncePerCheckoutAndTheSaleStands)
{
    // A path inside the out folder that is never created; LPT1 is mapped to it.
    const QString missing = QDir(out.path()).filePath("no-printer");
    IniFile ini(SystemIni(database().programDir()).path());
    ASSERT_TRUE(ini.load());
    ini.setValue(PortNames::Section, "LPT1", missing);
    ASSERT_TRUE(ini.save());
    // The receipt's print set now points at LPT1 instead of till.bin.
    Sql::exec(db(), "update PrinterSet set PosPort='LPT1' where MName=?", {ReceiptPrinter::PrintSetName});
    // Display and drawer are off, so only the receipt path is exercised.
    const std::unique_ptr<TFM_Main> till = startWithoutDisplayOrDrawer();
    ASSERT_TRUE(till);
    TFM_Main &main = *till;
    TillDevices &devices = registerTillDevices(main);

    QStringList bills, paying;
    int sales = 0;
    registerCheckoutWindow(main, {[&](TillCheckout &checkout) {
                                      plugInPayment(main, checkout);
                                      devices.plugIn(checkout);
                                      // sales is captured by reference and read when the timer
                                      // fires, so setting it before each runAction chooses how
                                      // many sales that opening makes.
                                      QTimer::singleShot(0, &checkout, [&] {
                                          for (int i = 0; i < sales; ++i) {
                                              auto *entry = checkout.control<QLineEdit>("Edit1");
                                              QTest::keyClicks(entry, "P2");
                                              QTest::keyClick(entry, Qt::Key_Return);
                                              bills << checkout.bill().billNo();
                                              pay(checkout, "20", paying);
                                          }
                                          checkout.close();
                                      });
                                  },
                                  {}});
    // The warning names both the port and the path it maps to.
    const QString failed = "小票打印失败：“LPT1”（" + missing + "）不存在或未连接";
    sales = 2;
    ASSERT_TRUE(main.runAction("A_ShouKuan"));
    // First opening, two sales: the warning follows the first sale only.
    EXPECT_EQ(prompt.texts(), (QStringList{"收款成功！", failed, "收款成功！"}));
    EXPECT_EQ(prompt.messages.value(1).kind, "warn");
    sales = 1;
    prompt.messages.clear();
    // Second opening, one sale: the warning comes back, once per opening.
    ASSERT_TRUE(main.runAction("A_ShouKuan"));
    EXPECT_EQ(prompt.texts(), (QStringList{"收款成功！", failed}));

    EXPECT_EQ(paying, QStringList());
    ASSERT_EQ(bills.size(), 3);
    for (const QString &bill : bills)
        EXPECT_EQ(count("select isFlag from XS_OutDepot_M where DH=?", {bill}), 1) << bill.toStdString();
    // A failed print must not create the missing port file.
    EXPECT_FALSE(QFile::exists(missing));
}

INSTANTIATE_DB_TEST_SUITE(TillDevicesTest);
