// A new shop's first sale, as the README leads a newcomer to it: the two setup tools run on an empty
// folder, then the till, assembled as Tillrex's main() assembles it, on a desktop with a window
// manager and the back office open beside it. The first operator logs in, scans three goods, pays in
// cash and by bank card, answers "收款成功！" and finds the receipt in the file the setup chose; the
// keyboard is back in the entry box of the checkout, not in the back office. Every setting is the
// setup's: the goods and their stock are the only rows written here. The screen is saved as a
// picture to the file TILL_WALK_SCREENSHOT names (when set).
//
// Run on a desktop of its own by tests/support/x-desktop.sh (Xvfb and openbox).

#include "TillLogin.h"

#include "pos/ui/TFM_Main.h"
#include "pos/ui/TFM_SF.h"
#include "pos/ui/TFM_SF_CP.h"
#include "pos/ui/TillAssembly.h"
#include "common/db/Sql.h"
#include "common/db/SystemIni.h"
#include "common/devices/PortNames.h"
#include "common/text/Decimal.h"
#include "common/text/Gbk.h"
#include "common/ui/MessageBoxPrompt.h"
#include "tests/support/Printers.h"
#include "tests/support/SetupToolsStore.h"
#include "tests/support/TestDatabase.h"

#include <QApplication>
#include <QFile>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QPixmap>
#include <QProcess>
#include <QScopeGuard>
#include <QScreen>
#include <QSqlQuery>
#include <QTest>
#include <QTimer>

namespace {

constexpr int EventWaitMs = 20000;

// xdotool, which reads and moves what the desktop does outside this program; its output.
QString xdotool(const QStringList &arguments)
{
    QProcess tool;
    tool.start(QStringLiteral("xdotool"), arguments);
    if (!tool.waitForFinished(EventWaitMs)) {
        tool.kill();
        tool.waitForFinished();
        ADD_FAILURE() << "xdotool " << arguments.join(u' ').toStdString() << " did not answer";
        return {};
    }
    return QString::fromUtf8(tool.readAllStandardOutput()).trimmed();
}

// Every message in a real message box, answered with Enter once the box has the keyboard, as a
// cashier answers it.
class AnsweringPrompt : public Prompt
{
public:
    void inform(const QString &text, const QString &title) override
    {
        answerWhenShown(text);
        boxes.inform(text, title);
    }
    void warn(const QString &text, const QString &title) override
    {
        answerWhenShown(text);
        boxes.warn(text, title);
    }
    void error(const QString &text) override
    {
        answerWhenShown(text);
        boxes.error(text);
    }
    bool confirm(const QString &text, const QString &title) override
    {
        answerWhenShown(text);
        return boxes.confirm(text, title);
    }
    std::optional<int> choose(const QString &text, const QStringList &answers, const QString &title) override
    {
        answerWhenShown(text);
        return boxes.choose(text, answers, title);
    }
    void showBusy() override { boxes.showBusy(); }
    void hideBusy() override { boxes.hideBusy(); }

    QStringList texts;

private:
    void answerWhenShown(const QString &text)
    {
        texts << text;
        QTimer::singleShot(0, [] {
            const auto box = [] { return qobject_cast<QMessageBox *>(QApplication::activeModalWidget()); };
            // Answered also when the desktop never gives it the keyboard: whether it does is not this test's point.
            static_cast<void>(QTest::qWaitFor([&] { return box() && box()->isActiveWindow(); }, EventWaitMs));
            if (box())
                QTest::keyClick(box(), Qt::Key_Return);
        });
    }

    MessageBoxPrompt boxes;
};

class TillScreenWalkTest : public SetupToolsTest
{
protected:
    void SetUp() override
    {
        SetupToolsTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        if (QGuiApplication::platformName() != QStringLiteral("xcb"))
            GTEST_SKIP() << "needs a desktop: run it through tests/support/x-desktop.sh";
        warehouse = Sql::scalar(db(), "select FDepot from PosMsg").toString();
        const char *goods[][4] = {{"A1", "6900000000011", "12.5", "可乐"}, {"A2", "6900000000028", "8", "面包"},
                                  {"A3", "6900000000035", "3.5", "矿泉水"}};
        for (const auto &g : goods) {
            Sql::exec(db(), "insert into Goods(FIncode, FName, FjName, FLeiBie, FJQJ, FTM, FLSJ) values (?, ?, 'X', '01', 1, ?, ?)",
                      {QString::fromLatin1(g[0]), QString::fromUtf8(g[3]), QString::fromLatin1(g[1]), QString::fromLatin1(g[2])});
            Sql::exec(db(), "insert into NowDepot(Fincode, DepotNo, FSL) values (?, ?, 100)", {QString::fromLatin1(g[0]), warehouse});
        }
        Prompt::install(&prompt);
    }
    void TearDown() override
    {
        Prompt::install(nullptr);
        SetupToolsTest::TearDown();
    }

    // The back office started beside the till on the same store; its window shown.
    void startVantory()
    {
        const QString program = store().placeProgram(QStringLiteral("Vantory"));
        ASSERT_FALSE(program.isEmpty());
        vantory.setProcessChannelMode(QProcess::MergedChannels);
        // A Vantory the developer runs meanwhile keeps its one-copy lock in the usual place.
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("TMPDIR"), store().programDir());
        vantory.setProcessEnvironment(environment);
        vantory.start(program, {});
        ASSERT_TRUE(vantory.waitForStarted(EventWaitMs)) << vantory.errorString().toStdString();
        // Its login is the last window it shows.
        const QString login = xdotool({QStringLiteral("search"), QStringLiteral("--sync"), QStringLiteral("--onlyvisible"),
                                       QStringLiteral("--all"), QStringLiteral("--pid"), QString::number(vantory.processId()),
                                       QStringLiteral("--name"), QStringLiteral("用户登陆")});
        ASSERT_FALSE(login.isEmpty()) << "no login of Vantory: " << vantory.readAll().toStdString();
    }
    void stopVantory()
    {
        if (vantory.state() == QProcess::NotRunning)
            return;
        vantory.terminate();
        if (!vantory.waitForFinished(EventWaitMs)) {
            vantory.kill();
            vantory.waitForFinished();
        }
    }

    // The window the desktop gives the keyboard to.
    static QString keyboardWindow() { return xdotool({QStringLiteral("getwindowfocus"), QStringLiteral("-f")}); }

    // Whether the desktop gave the window the keyboard: Qt's focus window follows the X server's.
    static bool hasKeyboard(QWidget *window) { return QGuiApplication::focusWindow() == window->windowHandle(); }
    // The window takes the keyboard as a cashier's click would give it.
    static void activate(QWidget *window)
    {
        window->activateWindow();
        EXPECT_TRUE(QTest::qWaitFor([window] { return hasKeyboard(window); }, EventWaitMs)) << window->objectName().toStdString();
    }
    static void typeInto(QLineEdit *box, const QString &text)
    {
        box->setFocus();
        box->selectAll();
        QTest::keyClicks(box, text);
        QTest::keyClick(box, Qt::Key_Return);
    }
    static QWidget *modal(const char *name)
    {
        QWidget *w = QApplication::activeModalWidget();
        return w && w->objectName() == QString::fromLatin1(name) ? w : nullptr;
    }
    static void saveScreen()
    {
        const QString path = qEnvironmentVariable("TILL_WALK_SCREENSHOT");
        if (!path.isEmpty())
            QGuiApplication::primaryScreen()->grabWindow(0).save(path);
    }

    // The file the receipt port of the store's print settings names in this workstation's folder.
    QByteArray receiptFile()
    {
        SystemIni ini(store().programDir());
        EXPECT_TRUE(ini.load());
        const QString port = Sql::scalar(db(), "select PosPort from PrinterSet where MName='POS销售单'").toString();
        const std::optional<PortNames::Target> target = PortNames::fromIni(ini.file()).resolve(port);
        if (!target || target->isDevice) {
            ADD_FAILURE() << "the receipt port " << port.toStdString() << " is no file";
            return {};
        }
        QFile file(target->path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    QString warehouse;
    AnsweringPrompt prompt;
    QProcess vantory;
};

TEST_P(TillScreenWalkTest, ANewStoreSellsInTwoTendersPrintsItsReceiptAndKeepsTheKeyboard)
{
    const auto stop = qScopeGuard([this] { stopVantory(); });
    TFM_Main main({store().programDir(), logInAs("00", SetupToolsStore::AdminPassword)});

    QString soldBill, nextBill, keyboardAfterwards;
    int linesOnNextBill = -1;
    bool entryHasTheKeyboard = false;
    assembleTill(
        main, [&](TillCheckout &checkout) {
                   QTimer::singleShot(0, &checkout, [&] {
                       activate(&checkout);
                       auto *entry = checkout.control<QLineEdit>("Edit1");
                       for (const char *code : {"6900000000011", "6900000000028", "6900000000035"})
                           typeInto(entry, QString::fromLatin1(code));
                       soldBill = checkout.bill().billNo();
                       QTimer::singleShot(0, &checkout, [&] {
                           QWidget *payment = modal("FM_SK");
                           ASSERT_TRUE(payment);
                           activate(payment);
                           typeInto(payment->findChild<QLineEdit *>("DBEditEh1"), "20");
                           typeInto(payment->findChild<QLineEdit *>("DBEditEh8"), "14");
                           QTest::qWait(100); // drawn before it is taken
                           saveScreen();
                           QTest::keyClick(payment, Qt::Key_F8);
                           if (modal("FM_SK")) { // not settled: say why and go on
                               ADD_FAILURE() << prompt.texts.join(u' ').toStdString();
                               payment->close();
                           }
                       });
                       QTest::keyClick(entry, Qt::Key_F1);
                       entryHasTheKeyboard = QTest::qWaitFor(
                           [&] { return hasKeyboard(&checkout) && QApplication::focusWidget() == entry; }, EventWaitMs);
                       keyboardAfterwards = keyboardWindow();
                       EXPECT_EQ(keyboardAfterwards, QString::number(checkout.winId()));
                       nextBill = checkout.bill().billNo();
                       linesOnNextBill = checkout.bill().lines().rowCount();
                       checkout.close();
                   });
               });
    main.resize(1024, 700);
    main.move(0, 0);
    main.show();
    ASSERT_TRUE(main.startUp());
    ASSERT_NO_FATAL_FAILURE(startVantory());
    ASSERT_TRUE(main.runAction("A_ShouKuan")) << prompt.texts.join(u' ').toStdString();

    EXPECT_EQ(prompt.texts, QStringList{"收款成功！"});
    EXPECT_TRUE(entryHasTheKeyboard) << "the keyboard went to window " << keyboardAfterwards.toStdString();
    EXPECT_FALSE(soldBill.isEmpty());
    EXPECT_NE(nextBill, soldBill);
    EXPECT_EQ(linesOnNextBill, 0);
    EXPECT_EQ(Sql::scalar(db(), "select isFlag from XS_OutDepot_M where DH=?", {soldBill}).toInt(), 1);
    QSqlQuery rows = Sql::exec(db(), "select FGroup, FJE from ShouKuan where FDH=? order by id", {soldBill});
    QStringList ledger;
    while (rows.next())
        ledger << rows.value(0).toString() + ' ' + Decimal::fromVariant(rows.value(1)).toString();
    EXPECT_EQ(ledger, (QStringList{"应收 24", "现金 -10", "银行卡 -14"}));
    EXPECT_EQ(Decimal::fromVariant(Sql::scalar(db(), "select FSL from NowDepot where Fincode='A1'")), Decimal(99));

    const QString receipt = text::fromGbk(receiptFile());
    for (const QString &row : {QStringLiteral("单号:") + soldBill, QStringLiteral("收款:管理员"), QStringLiteral("可乐"),
                               QStringLiteral("矿泉水"), QStringLiteral("合计:         24")})
        EXPECT_TRUE(receipt.contains(row)) << row.toStdString() << "\n" << receipt.toStdString();
}

// The same store in touch mode: goods from their buttons, a line voided and entered again, a
// quantity on the keypad, paid in cash; then a bill suspended and another voided. The keyboard
// comes back to the quick-entry box after the payment.
TEST_P(TillScreenWalkTest, ATouchTillSellsByItsButtonsAndKeypad)
{
    TFM_Main main({store().programDir(), logInAs("00", SetupToolsStore::AdminPassword)});

    QString soldBill, suspendedBill, keptBill;
    bool entryHasTheKeyboard = false;
    assembleTill(
        main, [&](TillCheckout &checkout) {
                   QTimer::singleShot(0, &checkout, [&] {
                       auto *touch = dynamic_cast<TFM_SF_CP *>(&checkout);
                       ASSERT_TRUE(touch);
                       activate(touch);
                       const auto press = [&](const char *caption) {
                           QPushButton *button = touch->commandButton(QString::fromUtf8(caption));
                           ASSERT_TRUE(button) << caption;
                           QTest::mouseClick(button, Qt::LeftButton);
                       };
                       const auto goods = [&](const char *code) {
                           QPushButton *button = touch->goodsButton(QString::fromLatin1(code));
                           ASSERT_TRUE(button) << code;
                           QTest::mouseClick(button, Qt::LeftButton);
                       };
                       QTest::mouseClick(touch->categoryButton(QStringLiteral("00")), Qt::LeftButton);
                       QTest::mouseClick(touch->findChild<QPushButton *>("BtnNextGoods"), Qt::LeftButton); // one page only
                       for (const char *code : {"A1", "A2", "A3"})
                           goods(code);
                       press("单品作废");
                       goods("A3");
                       press("数  量");
                       touch->control<QLineEdit>("Edit9")->clear();
                       QTest::mouseClick(touch->findChild<QPushButton *>("Key_2"), Qt::LeftButton);
                       QTest::mouseClick(touch->findChild<QPushButton *>("Key_Enter"), Qt::LeftButton);
                       soldBill = checkout.bill().billNo();
                       EXPECT_EQ(touch->control<QLineEdit>("DBEditEh3")->text(), "27.5");
                       QTimer::singleShot(0, &checkout, [&] {
                           QWidget *payment = modal("FM_SK");
                           ASSERT_TRUE(payment);
                           activate(payment);
                           typeInto(payment->findChild<QLineEdit *>("DBEditEh1"), "30");
                           QTest::keyClick(payment, Qt::Key_F8);
                           if (modal("FM_SK")) {
                               ADD_FAILURE() << prompt.texts.join(u' ').toStdString();
                               payment->close();
                           }
                       });
                       press("收  款");
                       QLineEdit *entry = touch->control<QLineEdit>("Edit2");
                       entryHasTheKeyboard = QTest::qWaitFor(
                           [&] { return hasKeyboard(touch) && QApplication::focusWidget() == entry; }, EventWaitMs);

                       goods("A1");
                       suspendedBill = checkout.bill().billNo();
                       press("挂单/解挂");
                       goods("A2");
                       keptBill = checkout.bill().billNo();
                       press("整单作废");
                       // Leaving without the hand-over question, which has no place in this walk.
                       checkout.reject();
                   });
               });
    main.resize(1024, 700);
    main.move(0, 0);
    main.show();
    ASSERT_TRUE(main.startUp());
    main.settings().setText(QStringLiteral("QT_SKMS"), QStringLiteral("触屏模式"));
    ASSERT_TRUE(main.runAction("A_ShouKuan")) << prompt.texts.join(u' ').toStdString();

    EXPECT_EQ(prompt.texts, (QStringList{"收款成功！", "挂单成功！", "确认作废此单据吗？"}));
    EXPECT_TRUE(entryHasTheKeyboard);
    EXPECT_EQ(Sql::scalar(db(), "select isFlag from XS_OutDepot_M where DH=?", {soldBill}).toInt(), 1);
    QSqlQuery rows = Sql::exec(db(), "select FGroup, FJE from ShouKuan where FDH=? order by id", {soldBill});
    QStringList ledger;
    while (rows.next())
        ledger << rows.value(0).toString() + ' ' + Decimal::fromVariant(rows.value(1)).toString();
    EXPECT_EQ(ledger, (QStringList{"应收 27.5", "现金 -27.5"}));
    EXPECT_EQ(Decimal::fromVariant(Sql::scalar(db(), "select FSL from NowDepot where Fincode='A3'")), Decimal(98));
    EXPECT_EQ(Sql::scalar(db(), "select count(*) from XS_OutDepot_D where DH=?", {suspendedBill}).toInt(), 1);
    EXPECT_EQ(Sql::scalar(db(), "select count(*) from XS_OutDepot_M where DH=? and isFlag=0", {suspendedBill}).toInt(), 1);
    // Enter answers the void question with its default, 取消: the bill keeps its line.
    EXPECT_EQ(Sql::scalar(db(), "select count(*) from XS_OutDepot_D where DH=?", {keptBill}).toInt(), 1);
    EXPECT_TRUE(text::fromGbk(receiptFile()).contains(QStringLiteral("单号:") + soldBill));
}

} // namespace

INSTANTIATE_TEST_SUITE_P(Engines, TillScreenWalkTest,
                         testing::Values(SqlDialect::Engine::Sqlite, SqlDialect::Engine::Postgres), engineTestName);
