/*
 * Drives the till's main, login and password windows offscreen against the test database and
 * checks what each start-up step, refusal and message leaves behind. Each test builds its main
 * window through makeMain, whose login callback types the staff number and password the way a
 * cashier would. startUp runs the steps in order and returns whether the program may go on. Every
 * message goes to prompt, so a test expecting silence checks that prompt.messages is empty. The
 * row count of SK_RiJie tells whether a shift was opened.
 */
#include "TillFixture.h"

#include "pos/core/CashierShift.h"
#include "pos/ui/TFM_EditPass.h"
#include "pos/ui/TFM_Login.h"
#include "pos/ui/SettingsAction.h"
#include "pos/ui/TFM_Main.h"
#include "pos/ui/TillAssembly.h"
#include "tests/common/ui/SSetFile.h"
#include "tests/support/RecordingPrompt.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>
#include <stdexcept>

// The till's real windows, offscreen, started on the test database with real rights.
class TillWindowsTest : public TillTest
{
protected:
    // Returns a main window whose login step is scripted: the number goes into Edit2 and is
    // confirmed with numberEntered before the password goes into MaskEdit1, then logIn runs and
    // the login's verdict is returned. The lambda captures number and password by value, so it
    // stays valid after makeMain returns.
    std::unique_ptr<TFM_Main> makeMain(const QString &number, const QString &password)
    {
        TFM_Main::Environment environment{database().programDir(), [=](TFM_Login &login) {
                                              login.prepare();
                                              login.findChild<QLineEdit *>("Edit2")->setText(number);
                                              login.numberEntered();
                                              login.findChild<QLineEdit *>("MaskEdit1")->setText(password);
                                              login.logIn();
                                              return login.loginOK();
                                          }};
        return std::make_unique<TFM_Main>(environment);
    }
    // Records what the windows tell the user, so tests compare texts in order instead of showing
    // dialogs.
    RecordingPrompt prompt;
};

// With the administrator, all fourteen steps run in this exact order, the session takes the
// workstation, its warehouse and the current period, and page 0 is shown.
TEST_P(TillWindowsTest, StartUpRunsItsStepsInOrderAndOpensTheShift)
{
    auto main = makeMain("00", TestDatabase::AdminPassword);
    // The prompt texts are joined into the failure output, so a refused start-up shows why.
    ASSERT_TRUE(main->startUp()) << prompt.texts().join("|").toStdString();
    EXPECT_EQ(main->stepsRun(), (QStringList{"LoadScreenSettings", "ConnectDatabase", "ShowIndexPage", "CallSysSet",
                                             "Period", "Workstation", "LoadStartupInfo", "Login", "Version",
                                             "SetLocaleFormats", "LayoutPaymentDialog", "RunRemoteCommand",
                                             "ConnectChainServer", "OpenScalePort"}));
    const TillSession &session = main->session();
    EXPECT_EQ(session.CurQiJian, QDate::currentDate().toString("yyyyMM"));
    EXPECT_EQ(session.CurPosID, PosId);
    EXPECT_EQ(session.PosDepotNo, Warehouse);
    EXPECT_EQ(session.CurOperNo, "00");
    // The shift number is BC-, the workstation, the period and a five-digit count: the first shift
    // of March 2024 on workstation 101 reads BC-101-20240300001.
    EXPECT_EQ(session.CurBCID, "BC-101-" + session.CurQiJian + "00001");
    EXPECT_EQ(main->label("Label2")->text(), "工作端：101");
    EXPECT_EQ(main->label("Label3")->text(), "收款员：管理员");
    EXPECT_EQ(main->label("Label7")->text(), "版本号：");
    EXPECT_EQ(main->currentPage(), 0);
    EXPECT_TRUE(prompt.messages.isEmpty()) << prompt.texts().join("|").toStdString();
}

// A connection the till cannot open stops start-up after ConnectDatabase, yet startUp still
// returns true and the window stays open with no login. Rights-guarded actions are refused, while
// key 7 still turns to page 1 and key 8 hides the window.
TEST_P(TillWindowsTest, AFailedConnectionLeavesTheWindowWithoutLoginOrRights)
{
    writeSystemIni(QStringLiteral("sqlite;local;till.db"));
    auto main = makeMain("00", TestDatabase::AdminPassword);
    main->show();
    EXPECT_TRUE(main->startUp());
    EXPECT_EQ(main->stepsRun(), (QStringList{"LoadScreenSettings", "ConnectDatabase"}));
    EXPECT_EQ(prompt.texts(), (QStringList{"数据库设置有误！", "服务器连接失败！请确认服务器端是否开启！"}));
    prompt.messages.clear();
    EXPECT_FALSE(main->runAction("A_ShouKuan"));
    EXPECT_EQ(prompt.texts(), QStringList{"您无此模块操作权限！"});
    QTest::keyClick(main.get(), Qt::Key_7);
    EXPECT_EQ(main->currentPage(), 1); // 更多功能 still works
    QTest::keyClick(main.get(), Qt::Key_8);
    EXPECT_FALSE(main->isVisible());
}

TEST_P(TillWindowsTest, AWorkstationWithoutWarehouseEndsTheProgram)
{
    // Keeps the working connection text but gives workstation number 999, which has no warehouse.
    writeSystemIni(database().parts().toText(), "999");
    auto main = makeMain("00", TestDatabase::AdminPassword);
    EXPECT_FALSE(main->startUp());
    EXPECT_EQ(main->stepsRun().last(), "Workstation");
    EXPECT_EQ(prompt.texts(), QStringList{"本机POS号为:999， 没有对应仓库与之匹配！"});
    // Start-up stops at Workstation, before any shift row is written.
    EXPECT_EQ(count("select count(*) from SK_RiJie"), 0);
}

TEST_P(TillWindowsTest, ALoginRefusedForWantOfTheRightEndsTheProgram)
{
    // This staff member holds the collection right but not the front-till login right.
    addStaff("09", "王五", "pw9", "'前台:前台收款'");
    auto main = makeMain("09", "pw9");
    EXPECT_FALSE(main->startUp());
    EXPECT_EQ(prompt.texts(), QStringList{"您没有前台登陆权限！"});
    EXPECT_FALSE(main->session().LoginOK);
    EXPECT_EQ(count("select count(*) from SK_RiJie"), 0);
}

// Every action's window is replaced by a recorder, and each action is run once in turn.
TEST_P(TillWindowsTest, ActionsOpenOnlyWithTheirRights)
{
    addStaff("07", "张三", "pw7", "'前台:前台登陆','前台:前台收款','前台:销售明细'");
    auto main = makeMain("07", "pw7");
    ASSERT_TRUE(main->startUp());
    QStringList opened;
    for (const auto &action : TFM_Main::actions())
        main->setActionWindow(action.name, [&opened, name = action.name] { opened << name; });
    for (const auto &action : TFM_Main::actions())
        main->runAction(action.name);
    EXPECT_EQ(opened, (QStringList{"A_ShouKuan", "A_XSFind"}));
    // Only two actions open, so every other action yields exactly one refusal.
    EXPECT_EQ(prompt.messages.size(), TFM_Main::actions().size() - 2);
    for (const auto &message : prompt.messages)
        EXPECT_EQ(message.text, "您无此模块操作权限！");

    // The numeric pad's keys are the main row's.
    opened.clear();
    // Keypad 1 and main-row 3 open the same two actions as in the loop above.
    QTest::keyClick(main.get(), Qt::Key_1, Qt::KeypadModifier);
    QTest::keyClick(main.get(), Qt::Key_3);
    EXPECT_EQ(opened, (QStringList{"A_ShouKuan", "A_XSFind"}));
}

TEST_P(TillWindowsTest, ActionsWithoutTheirWindowSaySoPlainly)
{
    auto main = makeMain("00", TestDatabase::AdminPassword);
    ASSERT_TRUE(main->startUp());
    EXPECT_FALSE(main->runAction("A_JiaoBan"));
    EXPECT_EQ(prompt.texts(), QStringList{TFM_Main::NotYetMessage});

    // The till as the program assembles it leaves no action and no picture without its window.
    auto assembled = makeMain("00", TestDatabase::AdminPassword);
    // assembleTill wires the windows the program uses, so every action and the picture window must
    // have one.
    assembleTill(*assembled);
    for (const auto &action : TFM_Main::actions())
        EXPECT_TRUE(assembled->hasActionWindow(action.name)) << action.name.toStdString();
    EXPECT_TRUE(assembled->hasPictureWindow());

    // A name that is no action of the till is the caller's fault, not a refusal.
    prompt.messages.clear();
    EXPECT_THROW(main->runAction("A_NoSuchAction"), std::logic_error);
    EXPECT_THROW(main->runAction(""), std::logic_error);
    EXPECT_TRUE(prompt.messages.isEmpty());
}

// The caption follows the cashier who logged in; the screen customisation styles the login's
// caption label.
TEST_P(TillWindowsTest, TheCaptionNamesTheCashierAndTheLoginCaptionTakesItsScreenRow)
{
    // SoftName is stored enciphered with DefaultCipherKey; the title must show it deciphered.
    Sql::exec(db(), "update CorvaneSoft set SoftName=?", {text::EncryptStr("超市系统", text::DefaultCipherKey)});
    // Each row has seven columns: the label's name, whether it is shown, its colour in the fifth
    // and its point size in the last. The first row styles the login caption; the second hides the
    // program name.
    SSetFile(database().programDir(), ScreenSettings::TillLabels)
        .write({}, {{"登陆框前台登陆", "显示", "", "", "红色", "", "21"}, {"登陆框程序名称", "不显示", "", "", "", "", ""}});
    addStaff("07", "张三", "pw7");
    auto main = makeMain("07", "pw7");
    ASSERT_TRUE(main->startUp());
    EXPECT_EQ(main->windowTitle(), "超市系统-销售前台----【当前用户：张三】");
    EXPECT_EQ(main->label("Label3")->text(), "收款员：张三");
    QLabel *caption = main->login()->captionLabel();
    EXPECT_EQ(caption->text(), "前台销售");
    EXPECT_FALSE(caption->isHidden());
    EXPECT_EQ(caption->palette().color(QPalette::WindowText), QColor(Qt::red));
    EXPECT_EQ(caption->font().pointSize(), 21);
    EXPECT_TRUE(main->login()->programNameLabel()->isHidden());
    EXPECT_TRUE(prompt.messages.isEmpty()) << prompt.texts().join("|").toStdString();
}

namespace {

// A Qt message handler is a plain function pointer and cannot capture, so warnings are gathered in
// this file-level list.
QStringList warningsSeen;

// Keeps only warnings; debug, info and fatal messages are ignored.
void recordWarning(QtMsgType type, const QMessageLogContext &, const QString &message)
{
    if (type == QtWarningMsg)
        warningsSeen << message;
}

} // namespace

// The till's windows let go of the store connection before the data module closes it: the end of
// the program warns of no connection still in use.
TEST_P(TillWindowsTest, ClosingTheTillLeavesNoConnectionInUse)
{
    auto main = makeMain("00", TestDatabase::AdminPassword);
    registerSettingsWindow(*main);
    ASSERT_TRUE(main->startUp());
    warningsSeen.clear();
    // The handler is installed only around the window's destruction, so only warnings from
    // teardown are caught, and the previous handler is restored before asserting. Qt's
    // QSqlDatabase warns with "still in use" when a connection is removed while queries still hold
    // it.
    const QtMessageHandler previous = qInstallMessageHandler(recordWarning);
    main.reset();
    qInstallMessageHandler(previous);
    EXPECT_EQ(warningsSeen.filter("still in use"), QStringList());
}

TEST_P(TillWindowsTest, TheLoginWindowFixesTheOpenShiftsCashier)
{
    addStaff("07", "张三", "pw7");
    addStaff("08", "李四", "pw8");
    session.CurPosID = PosId;
    session.CurQiJian = "202403";
    // An empty refusal means the shift for 07 in period 202403 is open before the login window
    // appears.
    ASSERT_FALSE(CashierShift::logIn(db(), {PosId, "202403", "07", "张三", "pw7", {}}).refusal);

    TillSession fresh;
    fresh.CurPosID = PosId;
    fresh.CurQiJian = "202403";
    TFM_Login login(fresh);
    login.setDatabase(db());
    login.prepare();
    auto *number = login.findChild<QLineEdit *>("Edit2");
    // With a shift open, the number box is locked to that shift's cashier.
    EXPECT_FALSE(number->isEnabled());
    EXPECT_EQ(number->text(), "07");
    EXPECT_EQ(login.findChild<QPushButton *>("BitBtn2")->text(), "登    陆");

    // The keypad types into the password box.
    auto *password = login.findChild<QLineEdit *>("MaskEdit1");
    password->setFocus();
    login.show();
    password->setFocus();
    for (const char *key : {"Image9", "Image9", "Image12"}) // 2, 2, Backspace: a wrong password first
        login.findChild<QPushButton *>(key)->click();
    EXPECT_EQ(password->text(), "2");
    login.logIn();
    EXPECT_EQ(prompt.texts(), QStringList{"您输入的用户名或密码不正确！"});
    EXPECT_FALSE(login.loginOK());
    password->setText("pw7");
    login.logIn();
    EXPECT_TRUE(login.loginOK());
    // The login joins the shift already open instead of opening another: its number is the first
    // of 202403 and SK_RiJie still holds one row.
    EXPECT_EQ(fresh.CurBCID, "BC-101-20240300001");
    EXPECT_EQ(count("select count(*) from SK_RiJie"), 1);
}

TEST_P(TillWindowsTest, ThePasswordWindowChangesTheCashiersPassword)
{
    addStaff("07", "张三", "pw7");
    session.CurOperName = "张三";
    TFM_EditPass window(session);
    window.setDatabase(db());
    window.show();
    const auto fill = [&](const char *oldPw, const char *newPw, const char *confirm) {
        window.findChild<QLineEdit *>("MaskEdit1")->setText(oldPw);
        window.findChild<QLineEdit *>("MaskEdit2")->setText(newPw);
        window.findChild<QLineEdit *>("MaskEdit3")->setText(confirm);
        window.change();
    };
    // Five fills in turn: no old password, no new one, a mismatched confirmation, a wrong old
    // password, then a good change.
    fill("", "a", "a");
    fill("pw7", "", "");
    fill("pw7", "a", "b");
    fill("bad", "a", "a");
    fill("pw7", "new7", "new7");
    EXPECT_EQ(prompt.texts(), (QStringList{"请输入旧密码！", "请输入新密码！", "新密码和确认密码不匹配！",
                                           "用户名或密码错误！请重新输入！", "密码修改成功！"}));
    // Changing again from new7 succeeds only if the window stored new7.
    EXPECT_EQ(CashierShift::changePassword(db(), "张三", "new7", "x"), CashierShift::PasswordChange::Changed);

    // A database that cannot be reached is told as such, not as a wrong password.
    prompt.messages.clear();
    // A default QSqlDatabase is invalid, so the change cannot reach a database.
    window.setDatabase(QSqlDatabase());
    window.show();
    fill("x", "y", "y");
    ASSERT_EQ(prompt.messages.size(), 1);
    EXPECT_EQ(prompt.messages[0].kind, "error");
    EXPECT_EQ(prompt.messages[0].text, "数据库连接失败！\n\n请确认SQL服务器是否正常启动！");
    // The window stays open after the error, so the cashier can try again.
    EXPECT_TRUE(window.isVisible());
}

INSTANTIATE_DB_TEST_SUITE(TillWindowsTest);
