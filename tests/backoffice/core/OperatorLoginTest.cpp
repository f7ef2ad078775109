/*
 * Checks ModuleRights::allows directly, then OperatorLogin's authenticate, operatorName and
 * changePassword against a seeded database, and then the login and password windows. The windows
 * work through a TFM_Data that fills the shared Session, and every message they show is caught by
 * RecordingPrompt. The login log and the stored password hashes are read back with plain SQL, to
 * show what was written.
 */
#include "backoffice/core/OperatorLogin.h"
#include "backoffice/core/TFM_Data.h"
#include "backoffice/core/TFM_EditPass.h"
#include "backoffice/core/TFM_Login.h"
#include "common/db/ModuleRights.h"
#include "common/db/Sql.h"
#include "common/text/PasswordHash.h"
#include "tests/support/RecordingPrompt.h"
#include "tests/support/TestDatabase.h"

#include <QLineEdit>
#include <QPushButton>
#include <gtest/gtest.h>

// ModuleRights::Full allows any module; otherwise a module must equal one quoted name whole, so
// '销售出库查询' does not allow 销售出库. An empty rights string or an empty module name refuses.
TEST(ModuleRights, QuotedNamesAreMatchedWhole)
{
    struct Case
    {
        const char *rights;
        const char *module;
        bool allowed;
    };
    const Case cases[] = {
        {"完全权限", "销售出库", true},
        {"'采购入库','销售出库'", "销售出库", true},
        {"'采购入库','销售出库'", "销售退货", false},
        {"'销售出库查询'", "销售出库", false},
        {"", "销售出库", false},
        {"'报表:日报'", "报表:日报", true},
        {"'销售出库'", "", false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ModuleRights::allows(QString::fromUtf8(c.rights), QString::fromUtf8(c.module)), c.allowed)
            << c.rights << " / " << c.module;
}

class OperatorLoginTest : public DbTest
{
protected:
    // Stores only the hash of the password, with module rights '销售出库' and depot rights '01'.
    void addStaff(const QString &no, const QString &name, const QString &role, const QString &password)
    {
        Sql::exec(db(), "insert into PerMsg(FNo,FName,JName,GongZuo,PassWord,M_QuanXian,D_QuanXian) values(?,?,'X',?,?,?,?)",
                  {no, name, role, text::hashPassword(password), "'销售出库'", "'01'"});
    }
    QString storedHash(const QString &no)
    {
        // Reads the stored value itself, so tests can check it is a hash and not the typed
        // password.
        return Sql::scalar(db(), "select PassWord from PerMsg where FNo=?", {no}).toString();
    }
};

TEST_P(OperatorLoginTest, OperatorsLogInWithTheirPassword)
{
    // Operator 00 is seeded by TestDatabase and logs in with full module rights.
    const auto admin = OperatorLogin::authenticate(db(), "00", TestDatabase::AdminPassword);
    ASSERT_TRUE(admin);
    EXPECT_EQ(admin->name, "管理员");
    EXPECT_EQ(admin->moduleRights, ModuleRights::Full);

    addStaff("07", "李四", "系统操作员", "pw7");
    const auto clerk = OperatorLogin::authenticate(db(), "07", "pw7");
    ASSERT_TRUE(clerk);
    EXPECT_EQ(clerk->moduleRights, "'销售出库'");
    EXPECT_EQ(clerk->depotRights, "'01'");
}

TEST_P(OperatorLoginTest, WrongPasswordsInjectionAndNonOperatorsAreRefused)
{
    addStaff("08", "王五", "其他人员", "pw8");
    struct Case
    {
        const char *number;
        const char *password;
    };
    // Covers a wrong password, an empty one, quote tricks in the password and in the number, staff
    // whose role is not 系统操作员, and an unknown number.
    const Case cases[] = {
        {"00", "wrong"},
        {"00", ""},
        {"00", "' or '1'='1"},
        {"00' or '1'='1", "first-operator"},
        {"08", "pw8"}, // staff who is no operator
        {"99", "anything"},
    };
    for (const Case &c : cases)
        EXPECT_FALSE(OperatorLogin::authenticate(db(), QString::fromUtf8(c.number), QString::fromUtf8(c.password)))
            << c.number << " / " << c.password;
    EXPECT_FALSE(OperatorLogin::operatorName(db(), "08"));
    EXPECT_FALSE(OperatorLogin::operatorName(db(), "00' or '1'='1"));
    // The number with blanks around it still finds 管理员.
    EXPECT_EQ(OperatorLogin::operatorName(db(), " 00 ").value_or(""), "管理员");
}

TEST_P(OperatorLoginTest, PasswordChangeTouchesOnlyTheOperatorWhoIsLoggedIn)
{
    // Two operators with one name and one password: only the one logged in changes.
    addStaff("07", "同名", "系统操作员", "same");
    addStaff("09", "同名", "系统操作员", "same");
    // A wrong old password is refused and leaves the stored hash unchanged.
    EXPECT_EQ(OperatorLogin::changePassword(db(), "07", "wrong", "new"), OperatorLogin::PasswordChange::WrongOldPassword);
    EXPECT_EQ(OperatorLogin::changePassword(db(), "07", "same", "new"), OperatorLogin::PasswordChange::Changed);
    EXPECT_TRUE(text::verifyPassword(storedHash("07"), "new"));
    EXPECT_FALSE(text::verifyPassword(storedHash("07"), "same"));
    EXPECT_TRUE(text::verifyPassword(storedHash("09"), "same"));
    // The stored value never holds the new password as plain text.
    EXPECT_FALSE(storedHash("07").contains("new"));
}

class LoginWindowTest : public DbTest
{
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        if (IsSkipped())
            return;
        // TFM_Data is given the session, which the login then fills; it is reset before the
        // database goes.
        data = std::make_unique<TFM_Data>(db(), session);
    }
    void TearDown() override
    {
        data.reset();
        DbTest::TearDown();
    }
    // The newest log row by id.
    QString lastLog() { return Sql::scalar(db(), "select FMemo from logmsg order by id desc limit 1").toString(); }

    Session session;
    std::unique_ptr<TFM_Data> data;
    RecordingPrompt prompt;
};

TEST_P(LoginWindowTest, LooksTheOperatorUpThenLogsIn)
{
    TFM_Login login(*data);
    auto *number = login.findChild<QLineEdit *>("Edit2");
    auto *password = login.findChild<QLineEdit *>("MaskEdit1");
    ASSERT_TRUE(number && password);
    EXPECT_EQ(password->echoMode(), QLineEdit::Password);

    login.logIn();
    // Logging in with no number asks for a user name first.
    EXPECT_EQ(prompt.texts().value(0), "请输入用户名！");

    number->setText("55");
    // numberEntered looks up the typed number; 55 is no operator.
    login.numberEntered();
    EXPECT_EQ(prompt.texts().value(1), "没有此用户编号");

    number->setText("00");
    login.numberEntered();
    password->setText("wrong");
    login.logIn();
    EXPECT_EQ(prompt.texts().value(2), "您输入的用户名或密码不正确！");
    EXPECT_FALSE(login.loginOK());
    // A failed login leaves both boxes as typed.
    EXPECT_EQ(password->text(), "wrong"); // nothing is emptied

    password->setText(TestDatabase::AdminPassword);
    login.logIn();
    EXPECT_TRUE(login.loginOK());
    // A correct password accepts the dialog, fills the session and logs "登陆...".
    EXPECT_EQ(login.result(), QDialog::Accepted);
    EXPECT_EQ(session.CurOperNo, "00");
    EXPECT_EQ(session.CurOperName, "管理员");
    EXPECT_EQ(session.CurModRights, ModuleRights::Full);
    EXPECT_EQ(lastLog(), "登陆...");
}

TEST_P(LoginWindowTest, PasswordChangeChecksInOrderAndLogsNoPassword)
{
    session.CurOperNo = "00";
    session.CurOperName = "管理员";
    TFM_EditPass window(*data);
    window.show();
    auto box = [&](const char *name) { return window.findChild<QLineEdit *>(name); };
    struct Step
    {
        const char *old;
        const char *fresh;
        const char *confirm;
        const char *message;
    };
    // The checks run in this order: empty old password, empty new password, mismatched
    // confirmation, then a wrong old password.
    const Step steps[] = {
        {"", "n", "n", "请输入旧密码！"},
        {"o", "", "", "请输入新密码！"},
        {"o", "n1", "n2", "新密码和确认密码不匹配！"},
        {"wrong", "n1", "n1", "用户名或密码错误！请重新输入！"},
    };
    for (const Step &s : steps) {
        box("MaskEdit1")->setText(s.old);
        box("MaskEdit2")->setText(s.fresh);
        box("MaskEdit3")->setText(s.confirm);
        window.change();
        EXPECT_EQ(prompt.texts().constLast(), QString::fromUtf8(s.message));
    }
    box("MaskEdit1")->setText(TestDatabase::AdminPassword);
    box("MaskEdit2")->setText("brand-new-secret");
    box("MaskEdit3")->setText("brand-new-secret");
    window.change();
    EXPECT_EQ(prompt.texts().constLast(), "密码修改成功！");
    EXPECT_TRUE(OperatorLogin::authenticate(db(), "00", "brand-new-secret"));
    EXPECT_TRUE(lastLog().contains("管理员"));
    // No log row quotes the new password.
    EXPECT_EQ(Sql::scalar(db(), "select count(*) from logmsg where FMemo like '%brand-new-secret%'").toInt(), 0);
}

// Each suite runs once for every database engine it is instantiated with.
INSTANTIATE_DB_TEST_SUITE(OperatorLoginTest);
INSTANTIATE_DB_TEST_SUITE(LoginWindowTest);
