/*
 * Starts the back-office main window TFM_Main against a seeded database and checks what an
 * operator sees after the login. `start` fills a TFM_Main::Environment whose callbacks record into
 * `started` and `opened` instead of running anything, and logs in through StartUpSteps::logInAs.
 * `createWindows` registers six actions whose callbacks append their names to `ran`, so a test can
 * tell which action really ran. The helpers find section buttons, menu entries and page buttons by
 * object name. SetUp writes System.ini and adds operator 05, and TearDown destroys the window
 * before removing its connection.
 */
#include "StartUpSteps.h"
#include "backoffice/core/TFM_Login.h"
#include "backoffice/core/TFM_Main.h"
#include "common/db/ModuleRights.h"
#include "common/db/Sql.h"
#include "common/db/SystemIni.h"
#include "common/text/PasswordHash.h"
#include "common/text/StringCipher.h"
#include "tests/support/RecordingPrompt.h"
#include "tests/support/TestDatabase.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {

// TearDown removes the connection by this name, and so does the failed-connection half of the
// login test before its second start.
const QString Connection = QStringLiteral("main-window-store");

} // namespace

// The main window started against a seeded database, as an operator sees it after the login.
class MainWindowTest : public DbTest
{
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        // After DbTest::SetUp a skipped test has no database to seed, so the method returns before
        // any of the steps below.
        if (IsSkipped())
            return;
        // startUp reads its connection from this System.ini; deleting the file later is what makes
        // the connection fail.
        ASSERT_TRUE(StartUpSteps::writeSystemIni(database()));
        // Operator 05 with password "clerk" gets only the quoted rights '销售出库' and '系统设置'; the
        // literal '''01''' stores '01' with its quotes, in the same quoted form.
        Sql::exec(db(), "insert into PerMsg(FNo,FName,JName,GongZuo,PassWord,M_QuanXian,D_QuanXian) "
                        "values('05','收银员甲','SYY','系统操作员',?,?,'''01''')",
                  {text::hashPassword("clerk"), "'销售出库','系统设置'"});
    }
    void TearDown() override
    {
        // The window goes first, so that nothing still uses the connection when removeDatabase
        // drops it.
        window.reset();
        QSqlDatabase::removeDatabase(Connection);
        DbTest::TearDown();
    }

    void start(const QString &number, const QString &password)
    {
        TFM_Main::Environment env;
        env.programDir = database().programDir();
        env.connectionName = Connection;
        // Records the file name and the arguments, such as "Sql2k.exe -s", which is the form the
        // first test expects.
        env.startProgram = [this](const QString &path, const QStringList &arguments) {
            started << QFileInfo(path).fileName() + ' ' + arguments.join(' ');
        };
        env.openFile = [this](const QString &path) {
            opened << QFileInfo(path).fileName();
            // Returns openerFound, so that a case can act out a system where no program opens the
            // manual.
            return openerFound;
        };
        env.runLogin = StartUpSteps::logInAs(number, password);
        window = std::make_unique<TFM_Main>(env);
        // Set before startUp runs it. The fourth field is true for actions whose right is checked:
        // with it, 销售退货 refuses operator 05; without it, 商品进销存变动表 runs for that operator.
        window->createWindows = [this] {
            // Each callback captures its own name by value, so every action appends only its own
            // name to `ran`.
            auto record = [this](const QString &name) { return [this, name] { ran << name; }; };
            window->registerAction({"A_XS_XSOutDepot", "销售出库", {}, true, record("销售出库")});
            window->registerAction({"A_XS_XTOutDepot", "销售退货", {}, true, record("销售退货")});
            window->registerAction({"A_Depot_JXCHZ", "商品进销存变动表", {}, false, record("商品进销存变动表")});
            window->registerAction({"A_SysSet", "系统设置", {}, true, record("系统设置")});
            window->registerAction({"OpenAccounts", "启用帐套...", {}, false, record("启用帐套")});
            window->registerAction({"EditPass", "操作员密码", {}, false, record("操作员密码")});
        };
        // False when the login or the connection fails; tests assert on it before they touch the
        // window.
        startedUp = window->startUp();
    }

    QStringList visibleSections()
    {
        QStringList shown;
        // The order here is the order of the returned texts, so the expected lists follow it;
        // buttons that are missing or hidden are skipped.
        for (const char *name : {"SpeedButton1", "SpeedButton3", "SpeedButton2", "SpeedButton4", "TeThemeButton2",
                                 "SpeedButton5", "SpeedButton6", "SpeedButton8", "SpeedButton9"}) {
            auto *button = window->findChild<QPushButton *>(name);
            if (button && !button->isHidden())
                shown << button->text();
        }
        return shown;
    }
    // findChildren gives no layout order, hence the sort; for three sections the tops come out as
    // 140, 175 and 210, 35 apart.
    QList<int> sectionTops()
    {
        QList<int> tops;
        for (auto *button : window->findChildren<QPushButton *>()) {
            if (button->objectName().startsWith("SpeedButton") || button->objectName() == "TeThemeButton2")
                if (!button->isHidden())
                    tops << button->y();
        }
        std::sort(tops.begin(), tops.end());
        return tops;
    }
    QAction *menuEntry(const QString &text)
    {
        // Looks only at the entries of each top-level menu and returns the first entry whose text
        // matches exactly.
        for (QAction *menu : window->menuBar()->actions()) {
            if (!menu->menu())
                continue;
            for (QAction *entry : menu->menu()->actions()) {
                if (entry->text() == text)
                    return entry;
            }
        }
        return nullptr;
    }
    QAction *menu(const QString &title)
    {
        for (QAction *m : window->menuBar()->actions()) {
            if (m->text() == title)
                return m;
        }
        return nullptr;
    }
    bool pageButtonShown(const QString &action)
    {
        // Page buttons are named "Btn_" followed by the action id, for example
        // "Btn_A_XS_XSOutDepot".
        auto *button = window->findChild<QToolButton *>("Btn_" + action);
        return button && !button->isHidden();
    }

    // Collects every message the code shows and gives the yes/no answers queued in `answers`.
    RecordingPrompt prompt;
    std::unique_ptr<TFM_Main> window;
    QStringList ran;
    QStringList started;
    QStringList opened;
    bool openerFound = true;
    bool startedUp = false;
};

TEST_P(MainWindowTest, BeforeTheAccountsAreOpenedOnlyTheSetUpSectionsShow)
{
    start("00", TestDatabase::AdminPassword);
    ASSERT_TRUE(startedUp);
    EXPECT_EQ(visibleSections(), QStringList({"基本资料", "系统维护", "退出系统"}));
    // The three visible sections stack from the top, with no gaps left by the hidden ones.
    EXPECT_EQ(sectionTops(), QList<int>({140, 175, 210}));
    EXPECT_FALSE(menu("销售管理")->isVisible());
    ASSERT_TRUE(menuEntry("启用帐套..."));
    EXPECT_TRUE(menuEntry("启用帐套...")->isVisible());
    EXPECT_TRUE(window->windowTitle().endsWith("----【当前用户：管理员】"));
    // The helper programs beside Vantory are started with "-s", first at creation, then after login.
    EXPECT_EQ(started, QStringList({"Sql2k.exe -s", "UpdateSQL.exe -s"}));
}

TEST_P(MainWindowTest, AfterTheAccountsAreOpenedEverySectionShowsForFullRights)
{
    // isKaiZhang=1 marks the accounts as opened, which shows every section and hides 启用帐套....
    Sql::exec(db(), "update CorvaneSoft set isKaiZhang=1");
    start("00", TestDatabase::AdminPassword);
    ASSERT_TRUE(startedUp);
    EXPECT_EQ(visibleSections(), QStringList({"基本资料", "进货管理", "销售管理", "仓库管理", "会员管理", "财务管理",
                                              "报表中心", "系统维护", "退出系统"}));
    EXPECT_TRUE(menu("销售管理")->isVisible());
    EXPECT_FALSE(menuEntry("启用帐套...")->isVisible());
    for (const char *action : {"A_XS_XSOutDepot", "A_XS_XTOutDepot", "A_Depot_JXCHZ", "A_SysSet"})
        EXPECT_TRUE(pageButtonShown(action)) << action;
    // runAction returns true and calls the registered callback, which appends the action's name.
    EXPECT_TRUE(window->runAction("A_XS_XTOutDepot"));
    EXPECT_EQ(ran, QStringList{"销售退货"});
}

TEST_P(MainWindowTest, ARestrictedOperatorLosesButtonsButMenuEntriesStayAndRefuse)
{
    Sql::exec(db(), "update CorvaneSoft set isKaiZhang=1");
    start("05", "clerk");
    ASSERT_TRUE(startedUp);
    EXPECT_TRUE(pageButtonShown("A_XS_XSOutDepot"));
    EXPECT_FALSE(pageButtonShown("A_XS_XTOutDepot"));
    EXPECT_FALSE(pageButtonShown("A_Depot_JXCHZ"));
    EXPECT_TRUE(pageButtonShown("A_SysSet"));
    // The remaining buttons of a page close up from the first place.
    EXPECT_EQ(window->findChild<QToolButton *>("Btn_A_XS_XSOutDepot")->pos(), QPoint(32, 40));

    QAction *returns = menuEntry("销售退货");
    ASSERT_TRUE(returns);
    EXPECT_TRUE(returns->isVisible());
    // The entry stays visible to this operator, but triggering it only shows the refusal and runs
    // nothing.
    returns->trigger();
    EXPECT_EQ(prompt.texts().constLast(), ModuleRights::RefusedMessage);
    EXPECT_TRUE(ran.isEmpty());

    // The movement summary tests no right: its menu entry opens it although its button is hidden.
    menuEntry("商品进销存变动表")->trigger();
    menuEntry("销售出库")->trigger();
    // `ran` keeps the order of the triggers.
    EXPECT_EQ(ran, QStringList({"商品进销存变动表", "销售出库"}));
}

// 帮助 → 操作手册 opens the manual beside the program, or says why it cannot.
TEST_P(MainWindowTest, TheManualOpensOrSaysWhyNot)
{
    struct Case
    {
        const char *name;
        bool installed;
        bool openerFound;
        QStringList opened;
        QStringList said;
    };
    const Case cases[] = {
        {"not installed", false, true, {}, {TFM_Main::ManualMissing}},
        {"installed", true, true, {TFM_Main::ManualFile}, {}},
        {"no program opens it", true, false, {TFM_Main::ManualFile}, {TFM_Main::ManualNotOpened}},
    };
    start("00", TestDatabase::AdminPassword);
    ASSERT_TRUE(startedUp);
    const QString manual = QDir(database().programDir()).filePath(TFM_Main::ManualFile);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Removing the file and writing it afresh makes each case independent of the one before.
        QFile::remove(manual);
        if (c.installed) {
            QFile file(manual);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        }
        openerFound = c.openerFound;
        opened.clear();
        // Clearing the messages lets texts() hold only what this case said.
        prompt.messages.clear();
        ASSERT_TRUE(menuEntry("操作手册"));
        menuEntry("操作手册")->trigger();
        EXPECT_EQ(opened, c.opened);
        EXPECT_EQ(prompt.texts(), c.said);
    }
}

TEST_P(MainWindowTest, AFailedLoginOrConnectionEndsTheStartUp)
{
    start("00", "wrong");
    EXPECT_FALSE(startedUp);
    EXPECT_TRUE(prompt.texts().contains("您输入的用户名或密码不正确！"));

    // The first window is destroyed and its connection removed before the second start reuses the
    // same name.
    window.reset();
    QSqlDatabase::removeDatabase(Connection);
    QFile::remove(QDir(database().programDir()).filePath("System.ini"));
    prompt.messages.clear();
    start("00", TestDatabase::AdminPassword);
    EXPECT_FALSE(startedUp);
    EXPECT_EQ(prompt.texts(), QStringList{"服务器连接失败！请确认服务器端是否开启！"});
}

TEST_P(MainWindowTest, ClosingAfterLoginAsksFirst)
{
    start("00", TestDatabase::AdminPassword);
    window->show();
    // A false answer to the exit question keeps the window open; a true one lets it close.
    prompt.answers = {false};
    EXPECT_FALSE(window->close());
    EXPECT_EQ(prompt.texts().constLast(), "确认退出本系统吗？");
    prompt.answers = {true};
    EXPECT_TRUE(window->close());
}

INSTANTIATE_DB_TEST_SUITE(MainWindowTest);
