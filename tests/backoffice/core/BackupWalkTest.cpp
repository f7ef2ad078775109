// "数据备份" and "数据恢复" of the 系统维护 menu, walked by the administrator through the main
// window's actions in the whole back office.

#include "tests/backoffice/app/VantoryStart.h"
#include "backoffice/core/BackupPages.h"
#include "backoffice/core/TFM_Data.h"
#include "backoffice/core/TFM_Main.h"
#include "common/db/DatabaseBackup.h"
#include "common/db/Sql.h"
#include "tests/common/db/BackupChild.h"
#include "tests/support/RecordingPrompt.h"
#include "tests/support/TestDatabase.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>
#include <memory>

namespace {

// Walks the backup and restore windows through the main window's actions as the administrator,
// with a temporary folder per test for chosen backups and hand-made files.
class BackupWalkTest : public VantoryTest
{
protected:
    void SetUp() override
    {
        VantoryTest::SetUp();
        // If the base setup skipped the test or failed fatally, stop here; otherwise the temporary
        // folder must exist before any case writes into it.
        if (IsSkipped() || HasFatalFailure())
            return;
        ASSERT_TRUE(dir.isValid());
    }

    // Signs in as "00" with the administrator password; each test asserts the result before it
    // opens a menu action.
    bool startAsAdministrator() { return start(QStringLiteral("00"), TestDatabase::AdminPassword); }

    // Runs the action, lets `work` act on the maintenance window it opens, then closes it with its
    // own "关  闭".
    void inWindow(const char *action, const char *closeButton, const std::function<void(QDialog &)> &work)
    {
        // A false result is recorded as a failure without stopping the test, so the checks after
        // the window still run.
        EXPECT_TRUE(walkModal<QDialog>(backOffice->main(), QString::fromLatin1(action), closeButton, work));
    }

    QString softName() const
    {
        // Reads through the back office's own connection, so the value is what the running program
        // sees, not only what db() sees.
        return Sql::scalar(backOffice->main().data()->ADOConn(), QStringLiteral("select SoftName from CorvaneSoft")).toString();
    }

    // QTemporaryDir deletes its folder and contents when the fixture is destroyed, so nothing from
    // one test reaches the next.
    QTemporaryDir dir;
};

TEST_P(BackupWalkTest, BackUpThenRestoreThroughTheMenu)
{
    ASSERT_TRUE(startAsAdministrator());
    prompt.messages.clear();
    // DataBak under the program folder is the backup page's starting folder and, as the last check
    // shows, where a restore keeps the data it replaces.
    const QString dataBak = QDir(database().programDir()).filePath(QStringLiteral("DataBak"));
    // A folder name with a space and quotes, so the backup must take such a path as it is.
    const QString chosenFolder = dir.filePath(QStringLiteral("我的 'backups'"));
    const QString original = softName();
    QString backupFile;

    inWindow("Sys_DataBeiFen", "Button6", [&](QDialog &window) {
        EXPECT_EQ(window.windowTitle(), QStringLiteral("系统维护-【数据备份】"));
        EXPECT_EQ(window.findChild<QStackedWidget *>("Book")->currentWidget()->objectName(), QStringLiteral("BeiFen"));
        auto *folder = window.findChild<QLineEdit *>("Edit1");
        EXPECT_TRUE(folder->isReadOnly());
        EXPECT_EQ(folder->text(), dataBak);
        EXPECT_TRUE(window.findChild<QProgressBar *>("Animate1")->isHidden());
        QString caption;
        // Replaces the folder dialog: no real dialog opens, the caption is recorded, and the
        // chosen folder comes back.
        window.findChild<BackupPages *>()->setFolderChooser([&](QWidget *, const QString &c, const QString &) {
            caption = c;
            return chosenFolder;
        });
        window.findChild<QPushButton *>("SpeedButton1")->click();
        EXPECT_EQ(caption, QStringLiteral("请选择备份目录"));
        EXPECT_EQ(folder->text(), chosenFolder);

        // After the backup the progress bar is hidden and the button enabled again, so the page is
        // back at rest.
        window.findChild<QPushButton *>("Button5")->click();
        EXPECT_EQ(prompt.texts(), QStringList{QStringLiteral("备份成功！")});
        EXPECT_TRUE(window.findChild<QProgressBar *>("Animate1")->isHidden());
        EXPECT_TRUE(window.findChild<QPushButton *>("Button5")->isEnabled());
    });
    const QStringList made = QDir(chosenFolder).entryList({QStringLiteral("*.Dat")}, QDir::Files);
    // Exactly one .Dat must be written into the chosen folder; its path is the file restored
    // below.
    ASSERT_EQ(made.size(), 1);
    backupFile = QDir(chosenFolder).filePath(made.first());

    // The name is changed after the backup, so a successful restore shows as the name returning to
    // its earlier value.
    Sql::exec(backOffice->main().data()->ADOConn(), QStringLiteral("update CorvaneSoft set SoftName=?"), {QStringLiteral("恢复前的名字")});
    prompt.messages.clear();

    inWindow("Sys_DataHuiFu", "Button8", [&](QDialog &window) {
        EXPECT_EQ(window.windowTitle(), QStringLiteral("系统维护-【数据恢复】"));
        EXPECT_EQ(window.findChild<QStackedWidget *>("Book")->currentWidget()->objectName(), QStringLiteral("HuiFu"));
        EXPECT_TRUE(window.findChild<QCheckBox *>("CheckBox2")->isChecked());
        EXPECT_TRUE(window.findChild<QLineEdit *>("Edit2")->isReadOnly());
        auto *start = window.findChild<QPushButton *>("Button7");

        // With no file chosen, starting only warns and asks nothing.
        start->click();
        EXPECT_EQ(prompt.texts(), QStringList{QStringLiteral("请选择备份文件！")});

        QString startIn, filter;
        window.findChild<BackupPages *>()->setFileChooser([&](QWidget *, const QString &, const QString &s, const QString &f) {
            startIn = s;
            filter = f;
            return backupFile;
        });
        window.findChild<QPushButton *>("SpeedButton2")->click();
        EXPECT_EQ(startIn, dataBak);
        EXPECT_EQ(filter, QStringLiteral("Corvane数据库备份文件 (*.Dat)"));
        EXPECT_EQ(window.findChild<QLineEdit *>("Edit2")->text(), backupFile);

        prompt.messages.clear();
        // Declining the question must leave the data as it was and DataBak uncreated: the data is
        // backed up only after a yes.
        prompt.answers = {false};
        start->click();
        ASSERT_EQ(prompt.messages.size(), 1);
        EXPECT_EQ(prompt.messages[0].kind, QStringLiteral("confirm"));
        EXPECT_TRUE(prompt.messages[0].text.contains(backupFile));
        EXPECT_EQ(softName(), QStringLiteral("恢复前的名字")) << "No changes nothing";
        EXPECT_FALSE(QDir(dataBak).exists());

        prompt.messages.clear();
        prompt.answers = {true};
        start->click();
        // Only the last message is checked, since others may come before the success message.
        EXPECT_EQ(prompt.texts().last(), QStringLiteral("恢复成功！"));
        EXPECT_TRUE(window.findChild<QProgressBar *>("Animate2")->isHidden());
    });

    EXPECT_EQ(softName(), original);
    EXPECT_EQ(Sql::scalar(db(), QStringLiteral("select SoftName from CorvaneSoft")).toString(), original);
    // One file in DataBak: the data as it stood just before the restore.
    EXPECT_EQ(QDir(dataBak).entryList({QStringLiteral("*.Dat")}, QDir::Files).size(), 1) << "the data before the restore";
}

// Whatever refuses a restore is told before the user is asked and before the data is backed up:
// another program on the store, a damaged backup, a file that is no backup of this system.
TEST_P(BackupWalkTest, EveryRefusalComesBeforeTheQuestionAndBeforeTheBackup)
{
    ASSERT_TRUE(startAsAdministrator());
    // A good backup written directly, whose bytes give the cut-short copy below.
    const QString good = DatabaseBackup::writeInto(db(), dir.filePath(QStringLiteral("kept")));
    QByteArray goodBytes;
    {
        QFile f(good);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        goodBytes = f.readAll();
    }
    Sql::exec(backOffice->main().data()->ADOConn(), QStringLiteral("update CorvaneSoft set SoftName=?"), {QStringLiteral("恢复前的名字")});
    const QString dataBak = QDir(database().programDir()).filePath(QStringLiteral("DataBak"));
    // The refusal for another program differs by engine: a file-based store names no workstation
    // count.
    const bool embedded = database().engine() == SqlDialect::Engine::Sqlite;
    struct Case
    {
        const char *what;
        QByteArray bytes; // empty: the good backup, with another program on the store
        QString said;
    };
    const QList<Case> cases = {
        {"another program on the store", {},
         embedded ? QStringLiteral("数据库正被其它程序使用，请先退出其它程序再恢复！")
                  : QStringLiteral("还有 1 个工作站连接着数据库，请先退出其它工作站再恢复！")},
        {"a backup cut one byte short", goodBytes.chopped(1), QStringLiteral("备份文件已损坏或不完整，无法恢复！")},
        {"another program's file", QByteArray("date,amount\n2024-01-01,12.50\n"), QStringLiteral("该文件不是本系统的数据备份，无法恢复！")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        QString file = good;
        std::unique_ptr<BackupChild> other;
        // The first case restores the good file while a child process started with "hold" has the
        // store open; the restore starts only once the child has said "open".
        if (c.bytes.isEmpty()) {
            other = std::make_unique<BackupChild>(database(), QStringList{QStringLiteral("hold")});
            ASSERT_TRUE(other->waitUntilSaid(QStringLiteral("open"))) << other->said().toStdString();
        } else {
            // The other cases write their bytes over chosen.Dat, so each case's file replaces the
            // one before it.
            file = dir.filePath(QStringLiteral("chosen.Dat"));
            QFile f(file);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write(c.bytes);
        }
        prompt.messages.clear();
        inWindow("Sys_DataHuiFu", "Button8", [&](QDialog &window) {
            window.findChild<BackupPages *>()->setFileChooser(
                [&](QWidget *, const QString &, const QString &, const QString &) { return file; });
            window.findChild<QPushButton *>("SpeedButton2")->click();
            window.findChild<QPushButton *>("Button7")->click();
            EXPECT_TRUE(window.findChild<QProgressBar *>("Animate2")->isHidden());
            EXPECT_TRUE(window.findChild<QPushButton *>("Button7")->isEnabled());
        });
        // One warning and no confirm shows the refusal came before the question.
        ASSERT_EQ(prompt.messages.size(), 1) << "no question asked";
        EXPECT_EQ(prompt.messages[0].kind, QStringLiteral("warn"));
        EXPECT_EQ(prompt.messages[0].title, QStringLiteral("提示"));
        EXPECT_EQ(prompt.messages[0].text, QStringLiteral("恢复失败！\n") + c.said);
        EXPECT_EQ(softName(), QStringLiteral("恢复前的名字"));
        // An empty DataBak shows nothing was backed up before the refusal.
        EXPECT_EQ(QDir(dataBak).entryList({QStringLiteral("*.Dat")}, QDir::Files), QStringList()) << "nothing backed up either";
        if (other) {
            // The child must end with code 0; a new one is made only for the case with empty
            // bytes.
            EXPECT_EQ(other->finish(), 0);
        }
    }
}

// The TEST_P cases above run only through this instantiation.
INSTANTIATE_DB_TEST_SUITE(BackupWalkTest);

} // namespace
