// "下发电子称" on the settings window, opened through the main window's 系统设置 by the
// administrator, as the back office assembles its core windows.

#include "PluScaleFile.h"
#include "StartUpSteps.h"
#include "backoffice/core/CoreWindows.h"
#include "backoffice/core/PluDownload.h"
#include "backoffice/core/TFM_Data.h"
#include "backoffice/core/TFM_Main.h"
#include "common/db/Sql.h"
#include "common/db/SystemIni.h"
#include "common/settings/Settings.h"
#include "tests/support/RecordingPrompt.h"
#include "tests/support/TestDatabase.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>
#include <memory>

namespace {

// The main window's connection name, removed in TearDown after the windows are gone.
const QString Connection = QStringLiteral("plu-walk-store");

// Starts the main window with the real core windows and settings, so that 系统设置 opens the settings
// dialog whose scale tab sends goods to the PLU file.
class PluDownloadWalkTest : public DbTest
{
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        if (IsSkipped())
            return;
        ASSERT_TRUE(StartUpSteps::writeSystemIni(database()));
        ASSERT_TRUE(dir.isValid());
        // A folder name with a blank and a quote, so the path goes through the dialog and the
        // download unchanged.
        ASSERT_TRUE(QDir(dir.path()).mkpath("条码秤 's"));
        path = dir.filePath("条码秤 's/PLU 数据.mdb");
        // Goods A already has PLU number 12, so A keeps 12 and the new goods B gets 13.
        PluScaleFile::make(path, {"insert into t_base_merchandise(mplu_no,mcode,mname1,mprice) values(12,'000000A','旧名','1')"});
        for (const auto &[code, name, price] : {std::tuple{"A", "苹果", "6.5"}, std::tuple{"B", "梨", "4"}})
            Sql::exec(db(), "insert into Goods(FIncode,FName,FjName,FLeiBie,FLSJ,isJZ) values(?,?,'x','0101',?,1)",
                      {QString::fromLatin1(code), QString::fromUtf8(name), QString::fromLatin1(price)});
        setSetting("DZC_XH", "1"); // 大华TM-A条码秤
        // The scale file the settings window shows and sends to unless it is changed in the
        // window.
        setSetting("DZC_Path", path);
    }
    void TearDown() override
    {
        // Destroyed in reverse order of use: CoreWindows holds a reference to the main window, and
        // both windows use `ini`; the connection goes last.
        core.reset();
        main.reset();
        ini.reset();
        QSqlDatabase::removeDatabase(Connection);
        DbTest::TearDown();
    }

    void setSetting(const char *name, const QString &value)
    {
        // Delete, then insert, so that each setting has exactly one row.
        Sql::exec(db(), "delete from DataDictionary where 名称='系统设置' and 编号=?", {QString::fromLatin1(name)});
        Sql::exec(db(), "insert into DataDictionary(名称,编号,值) values('系统设置',?,?)", {QString::fromLatin1(name), value});
    }

    bool start()
    {
        TFM_Main::Environment env;
        env.programDir = database().programDir();
        env.connectionName = Connection;
        env.startProgram = [](const QString &, const QStringList &) {};
        env.openFile = [](const QString &) { return true; };
        env.runLogin = StartUpSteps::logInAs("00", TestDatabase::AdminPassword);
        // Made before the main window, because createWindows and loadSettings both use *ini.
        ini = std::make_unique<SystemIni>(database().programDir());
        main = std::make_unique<TFM_Main>(env);
        main->createWindows = [this] {
            core = std::make_unique<CoreWindows>(ShellContext{*main, settings, *ini, database().programDir()});
        };
        // Loads System.ini first, then the settings through the main window's data connection.
        main->loadSettings = [this] {
            ini->load();
            settings.load(main->data()->ADOConn(), *ini);
        };
        // The same loading runs again after the login.
        main->afterLogin = main->loadSettings;
        return main->startUp();
    }

    // Opens 系统设置 on the scale's tab, lets `work` act on it, then closes it.
    void inSettings(const std::function<void(QDialog &)> &work)
    {
        bool reached = false;
        // runAction blocks in the dialog's own event loop, so this zero-delay timer fires while
        // the dialog is up; `reached` shows that it did.
        QTimer::singleShot(0, [&] {
            auto *window = qobject_cast<QDialog *>(QApplication::activeModalWidget());
            ASSERT_TRUE(window);
            reached = true;
            // Chooses the 电子称 tab by its place in SettingDefinitions::tabs().
            window->findChild<QTabWidget *>("Shel")->setCurrentIndex(int(SettingDefinitions::tabs().indexOf("电子称")));
            work(*window);
            // Rejecting closes the dialog without saving, and runAction then returns.
            window->reject();
        });
        ASSERT_TRUE(main->runAction("A_SysSet"));
        EXPECT_TRUE(reached);
    }

    // Answers the next file dialog with `file`, as a user picks or types it.
    static void answerFileDialog(const QString &file, QString *caption)
    {
        // The same timer trick answers the modal file dialog that the "+" button opens.
        QTimer::singleShot(0, [file, caption] {
            auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
            ASSERT_TRUE(dialog);
            *caption = dialog->windowTitle();
            dialog->selectFile(file);
            // Accepted through QDialog, where accept is public.
            static_cast<QDialog *>(dialog)->accept();
        });
    }

    QTemporaryDir dir;
    QString path;
    RecordingPrompt prompt;
    Settings settings;
    std::unique_ptr<SystemIni> ini;
    std::unique_ptr<TFM_Main> main;
    std::unique_ptr<CoreWindows> core;
};

TEST_P(PluDownloadWalkTest, TheButtonSendsTheWeighedGoodsToTheScaleFile)
{
    ASSERT_TRUE(start());
    prompt.messages.clear();
    // Read inside the dialog after the click: both 2, which is one step for each of the two
    // weighed goods.
    int maximum = -1, value = -1;
    inSettings([&](QDialog &window) {
        EXPECT_EQ(window.findChild<QLineEdit *>("DZC_Path")->text(), path);
        auto *send = window.findChild<QPushButton *>("DownloadPlu");
        ASSERT_TRUE(send);
        EXPECT_EQ(send->text(), "下发电子称");
        EXPECT_TRUE(send->isVisible());
        send->click();
        auto *bar = window.findChild<QProgressBar *>("ProgressBar1");
        maximum = bar->maximum();
        value = bar->value();
    });
    EXPECT_EQ(prompt.texts(), QStringList());
    EXPECT_EQ(maximum, 2);
    EXPECT_EQ(value, 2);
    // A keeps 12 with its new name and price; B follows the highest number as 13.
    EXPECT_EQ(PluScaleFile::rows(path), QStringList({"12|000000A|苹果|6.5|1|0|00", "13|000000B|梨|4|1|0|00"}));
}

// The window's own choices count, saved or not; a failed write reaches the error box and leaves
// the file untouched.
TEST_P(PluDownloadWalkTest, TheWindowsChoicesAreCheckedAndAFailureIsShown)
{
    PluScaleFile::with(path, [](QSqlDatabase scale) {
        // This trigger refuses every insert, so the new goods B makes the download fail.
        Sql::run(scale, "create trigger refuse before insert on t_base_merchandise begin select raise(abort, 'refused'); end");
    });
    const QByteArray before = PluScaleFile::bytes(path);
    ASSERT_TRUE(start());
    prompt.messages.clear();
    QStringList said;
    inSettings([&](QDialog &window) {
        auto *model = window.findChild<QComboBox *>("DZC_XH");
        auto *file = window.findChild<QLineEdit *>("DZC_Path");
        auto *send = window.findChild<QPushButton *>("DownloadPlu");
        // Index 0 is no model, and sending gives NoModelMessage.
        model->setCurrentIndex(0);
        send->click();
        said << prompt.texts();
        prompt.messages.clear();
        model->setCurrentIndex(2); // 友声计重秤BS-30KA: nothing to send
        send->click();
        // Only the count of messages is kept; this model shows none.
        said << QString::number(prompt.messages.size());
        model->setCurrentIndex(1);
        file->clear();
        send->click();
        said << prompt.texts();
        prompt.messages.clear();
        file->setText(dir.filePath("nowhere.mdb"));
        send->click();
        said << prompt.texts();
        prompt.messages.clear();
        file->setText(path);
        // The failure reaches the error box as one message, and the file keeps its bytes.
        send->click(); // the trigger refuses the new goods B
        said << QString::number(prompt.messages.size());
    });
    ASSERT_EQ(said.size(), 5);
    EXPECT_EQ(said[0], PluDownload::NoModelMessage);
    EXPECT_EQ(said[1], "0");
    EXPECT_EQ(said[2], PluDownload::NoPathMessage);
    EXPECT_EQ(said[3], PluDownload::ConnectFailedMessage);
    EXPECT_EQ(said[4], "1"); // the error box
    EXPECT_EQ(PluScaleFile::bytes(path), before);
    // A path that does not exist is not created by the download.
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("nowhere.mdb")));
}

// "+" takes the scale's database or makes the new one the user names; the store and a file that is
// not the scale's are refused and the window keeps the file it had.
TEST_P(PluDownloadWalkTest, ThePlusButtonTakesTheScalesFileOrANewOneAndNeverTheStore)
{
    const QString empty = dir.filePath("空文件.mdb");
    {
        QFile file(empty);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    // An empty file is refused as not the scale's; on SQLite the store's own database file is
    // refused as well.
    QStringList refused{empty};
    if (GetParam() == SqlDialect::Engine::Sqlite)
        refused << db().databaseName();
    const QString fresh = dir.filePath("条码秤 's/新建 PLU.db");
    ASSERT_TRUE(start());
    prompt.messages.clear();
    QStringList said, shownPaths;
    QString caption;
    inSettings([&](QDialog &window) {
        auto *file = window.findChild<QLineEdit *>("DZC_Path");
        auto *plus = window.findChild<QPushButton *>("Button4");
        // After each refusal the path box still shows the file it had.
        for (const QString &answer : refused) {
            answerFileDialog(answer, &caption);
            plus->click();
            said << prompt.texts();
            prompt.messages.clear();
            shownPaths << file->text();
        }
        // A name that does not exist yet becomes a new scale database, which then takes the
        // download numbered from 1.
        answerFileDialog(fresh, &caption);
        plus->click();
        shownPaths << file->text();
        window.findChild<QPushButton *>("DownloadPlu")->click();
        said << prompt.texts();
    });
    EXPECT_EQ(caption, "选择或新建PLU存储数据库");
    QStringList expectedSaid{PluDownload::NotScaleFileMessage};
    if (GetParam() == SqlDialect::Engine::Sqlite)
        expectedSaid << PluDownload::StoreFileMessage;
    EXPECT_EQ(said, expectedSaid);
    // The old path once for each refused answer, then the new file.
    EXPECT_EQ(shownPaths, QStringList(refused.size(), path) << fresh);
    EXPECT_EQ(PluScaleFile::bytes(empty), QByteArray());
    EXPECT_FALSE(SqlDialect::of(db()).tableExists(db(), "t_base_merchandise"));
    EXPECT_EQ(PluScaleFile::rows(fresh), QStringList({"1|000000A|苹果|6.5|1|0|00", "2|000000B|梨|4|1|0|00"}));
    // Only the newly chosen file received the goods.
    EXPECT_EQ(PluScaleFile::rows(path), QStringList({"12|000000A|旧名|1|||"})); // the file set before is untouched
}

} // namespace

// The walk runs once for every database engine it is instantiated with.
INSTANTIATE_DB_TEST_SUITE(PluDownloadWalkTest);
