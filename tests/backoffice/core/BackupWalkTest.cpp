// "数据备份" and "数据恢复" of the 系统维护 menu, walked by the administrator through the main
// window's actions in the whole back office.

#include "tests/backoffice/app/VantoryStart.h"
#include "backoffice/core/BackupPages.h"
#include "backoffice/core/TFM_Data.h"
#include "backoffice/core/TFM_Main.h"
#include "common/db/Sql.h"
#include "tests/support/OtherWorkstation.h"
#include "tests/support/RecordingPrompt.h"
#include "tests/support/TestDatabase.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QDir>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>
#include <memory>

namespace {

class BackupWalkTest : public VantoryTest
{
protected:
    void SetUp() override
    {
        VantoryTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        ASSERT_TRUE(dir.isValid());
    }

    bool startAsAdministrator() { return start(QStringLiteral("00"), TestDatabase::AdminPassword); }

    // Runs the action, lets `work` act on the maintenance window it opens, then closes it with its
    // own "关  闭".
    void inWindow(const char *action, const char *closeButton, const std::function<void(QDialog &)> &work)
    {
        EXPECT_TRUE(walkModal<QDialog>(backOffice->main(), QString::fromLatin1(action), closeButton, work));
    }

    QString softName() const
    {
        return Sql::scalar(backOffice->main().data()->ADOConn(), QStringLiteral("select SoftName from CorvaneSoft")).toString();
    }

    QTemporaryDir dir;
};

TEST_P(BackupWalkTest, BackUpThenRestoreThroughTheMenu)
{
    ASSERT_TRUE(startAsAdministrator());
    prompt.messages.clear();
    const QString dataBak = QDir(database().programDir()).filePath(QStringLiteral("DataBak"));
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
        window.findChild<BackupPages *>()->setFolderChooser([&](QWidget *, const QString &c, const QString &) {
            caption = c;
            return chosenFolder;
        });
        window.findChild<QPushButton *>("SpeedButton1")->click();
        EXPECT_EQ(caption, QStringLiteral("请选择备份目录"));
        EXPECT_EQ(folder->text(), chosenFolder);

        window.findChild<QPushButton *>("Button5")->click();
        EXPECT_EQ(prompt.texts(), QStringList{QStringLiteral("备份成功！")});
        EXPECT_TRUE(window.findChild<QProgressBar *>("Animate1")->isHidden());
        EXPECT_TRUE(window.findChild<QPushButton *>("Button5")->isEnabled());
    });
    const QStringList made = QDir(chosenFolder).entryList({QStringLiteral("*.Dat")}, QDir::Files);
    ASSERT_EQ(made.size(), 1);
    backupFile = QDir(chosenFolder).filePath(made.first());

    Sql::exec(backOffice->main().data()->ADOConn(), QStringLiteral("update CorvaneSoft set SoftName=?"), {QStringLiteral("恢复前的名字")});
    prompt.messages.clear();

    inWindow("Sys_DataHuiFu", "Button8", [&](QDialog &window) {
        EXPECT_EQ(window.windowTitle(), QStringLiteral("系统维护-【数据恢复】"));
        EXPECT_EQ(window.findChild<QStackedWidget *>("Book")->currentWidget()->objectName(), QStringLiteral("HuiFu"));
        EXPECT_TRUE(window.findChild<QCheckBox *>("CheckBox2")->isChecked());
        EXPECT_TRUE(window.findChild<QLineEdit *>("Edit2")->isReadOnly());
        auto *start = window.findChild<QPushButton *>("Button7");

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
        EXPECT_EQ(prompt.texts().last(), QStringLiteral("恢复成功！"));
        EXPECT_TRUE(window.findChild<QProgressBar *>("Animate2")->isHidden());
    });

    EXPECT_EQ(softName(), original);
    EXPECT_EQ(Sql::scalar(db(), QStringLiteral("select SoftName from CorvaneSoft")).toString(), original);
    EXPECT_EQ(QDir(dataBak).entryList({QStringLiteral("*.Dat")}, QDir::Files).size(), 1) << "the data before the restore";
}

TEST_P(BackupWalkTest, ARestoreIsRefusedBeforeTheQuestionWhileAnotherWorkstationWorks)
{
    if (database().engine() != SqlDialect::Engine::Postgres)
        GTEST_SKIP() << "workstations share a server database";
    ASSERT_TRUE(startAsAdministrator());
    inWindow("Sys_DataBeiFen", "Button6", [&](QDialog &window) { window.findChild<QPushButton *>("Button5")->click(); });
    const QString dataBak = QDir(database().programDir()).filePath(QStringLiteral("DataBak"));
    ASSERT_EQ(QDir(dataBak).entryList({QStringLiteral("*.Dat")}, QDir::Files).size(), 1);
    const QString backupFile = QDir(dataBak).filePath(QDir(dataBak).entryList({QStringLiteral("*.Dat")}, QDir::Files).first());
    Sql::exec(backOffice->main().data()->ADOConn(), QStringLiteral("update CorvaneSoft set SoftName=?"), {QStringLiteral("恢复前的名字")});
    prompt.messages.clear();

    const OtherWorkstation other(database());
    ASSERT_TRUE(other.isOpen());
    inWindow("Sys_DataHuiFu", "Button8", [&](QDialog &window) {
        window.findChild<BackupPages *>()->setFileChooser([&](QWidget *, const QString &, const QString &, const QString &) {
            return backupFile;
        });
        window.findChild<QPushButton *>("SpeedButton2")->click();
        window.findChild<QPushButton *>("Button7")->click();
    });
    ASSERT_EQ(prompt.messages.size(), 1) << "no question asked";
    EXPECT_EQ(prompt.messages[0].kind, QStringLiteral("error"));
    EXPECT_EQ(prompt.messages[0].text, QStringLiteral("恢复失败！\n还有 1 个工作站连接着数据库，请先退出其它工作站再恢复！"));
    EXPECT_EQ(softName(), QStringLiteral("恢复前的名字"));
    EXPECT_EQ(QDir(dataBak).entryList({QStringLiteral("*.Dat")}, QDir::Files).size(), 1) << "nothing backed up either";
}

INSTANTIATE_DB_TEST_SUITE(BackupWalkTest);

} // namespace
