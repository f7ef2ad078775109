// A backup or a restore killed (SIGKILL) at each of its steps, as a power cut or the task manager
// would end it: no file anybody but its owner can read, no half-written file bearing a backup's
// name, no tool left running, and the store always there under its name, whole.

#include "common/db/Sql.h"
#include "common/db/StoreConnection.h"
#include "db/DatabaseRestore.h"
#include "tests/common/db/BackupChild.h"
#include "tests/common/db/BackupFixture.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QThread>
#include <gtest/gtest.h>

namespace {

class BackupKillTest : public BackupFixture
{
protected:
    // Kills the child at `step`, once it has stopped there, and waits for the tools it started
    // (pg_dump, pg_restore) to end with it.
    void killAt(BackupChild &child, const QString &step, int toolsExpected = -1)
    {
        ASSERT_TRUE(child.waitUntilStopped()) << "never reached " << step.toStdString() << ": " << child.said().toStdString();
        const QList<pid_t> tools = child.programsStarted();
        if (toolsExpected >= 0) {
            EXPECT_EQ(tools.size(), toolsExpected);
        }
        child.kill();
        for (pid_t tool : tools)
            EXPECT_TRUE(BackupChild::waitUntilGone(tool)) << "a tool outlived the program";
    }

    // The killed program's sessions end at the server a moment after it.
    void waitForOtherSessionsToEnd()
    {
        const QDeadlineTimer patience(60000);
        while (DatabaseRestore::otherWorkstations(db()) > 0 && !patience.hasExpired())
            QThread::msleep(10);
    }

    void expectOwnersOnly(const QString &folder)
    {
        for (const QFileInfo &file : QDir(folder).entryInfoList(QDir::Files | QDir::Hidden | QDir::System))
            EXPECT_EQ(fileMode(file.filePath()), 0600) << file.fileName().toStdString();
    }

    void fillSeveralPages()
    {
        Sql::run(db(), QStringLiteral("create table Filler (x varchar(400))"));
        for (int i = 0; i < 200; ++i)
            Sql::exec(db(), QStringLiteral("insert into Filler values (?)"), {QStringLiteral("第 %1 行 ").arg(i).repeated(20)});
    }
};

TEST_P(BackupKillTest, ABackupKilledAtEachStepLeavesNoReadableOrHalfWrittenBackup)
{
    fillSeveralPages();
    const QString writing = embedded() ? QStringLiteral("backup-copying") : QStringLiteral("backup-dumping");
    for (const QString &step : {QStringLiteral("backup-file-created"), writing, QStringLiteral("backup-written"),
                                QStringLiteral("backup-named")}) {
        SCOPED_TRACE(step.toStdString());
        const QString folder = QDir(backupFolder).filePath(step);
        // pg_dump waits for this lock, so that it is still writing when the program dies.
        QSqlDatabase blocker = database().openAnother(TestDatabase::uniqueName(QStringLiteral("blocker")));
        const bool blocking = step == QLatin1String("backup-dumping");
        if (blocking) {
            ASSERT_TRUE(blocker.transaction());
            Sql::run(blocker, QStringLiteral("lock table Goods in access exclusive mode"));
        }
        {
            BackupChild child(database(), {QStringLiteral("backup"), folder}, step);
            killAt(child, step, blocking ? 1 : 0);
        }
        if (blocking)
            blocker.rollback();
        blocker.close();

        expectOwnersOnly(folder);
        const QStringList backups = QDir(folder).entryList({QStringLiteral("*.Dat")}, QDir::Files | QDir::Hidden);
        if (step != QLatin1String("backup-named")) {
            EXPECT_EQ(backups, QStringList()) << "an unfinished file bears a backup's name";
            continue;
        }
        ASSERT_EQ(backups.size(), 1);
        waitForOtherSessionsToEnd();
        EXPECT_NO_THROW(DatabaseRestore::check(db(), QDir(folder).filePath(backups.first()))) << "a whole backup";
    }
}

TEST_P(BackupKillTest, ARestoreKilledAtEachStepLeavesTheStoreWholeUnderItsName)
{
    const QString file = backup();
    const QStringList inBackup = storeSnapshot(db());
    changeEverything(db());
    const QStringList steps = embedded()
                                  ? QStringList{QStringLiteral("restore-copied"), QStringLiteral("restore-closed"),
                                                QStringLiteral("restore-swapped")}
                                  : QStringList{QStringLiteral("restore-database-made"), QStringLiteral("restore-restoring"),
                                                QStringLiteral("restore-restored"), QStringLiteral("restore-closed"),
                                                QStringLiteral("restore-renaming"), QStringLiteral("restore-renamed")};
    const QString swapped = embedded() ? QStringLiteral("restore-swapped") : QStringLiteral("restore-renamed");
    const QString dataDir = StoreConnection::dataDir(database().programDir());
    for (const QString &step : steps) {
        SCOPED_TRACE(step.toStdString());
        const QStringList before = storeSnapshot(db());
        db().close(); // for the child, another program's connection
        pid_t killed = 0;
        {
            BackupChild child(database(), {QStringLiteral("restore"), file}, step);
            killAt(child, step);
            killed = child.pid();
        }
        ASSERT_TRUE(db().open()) << "the store is there under its name";
        EXPECT_EQ(storeSnapshot(db()), steps.indexOf(step) < steps.indexOf(swapped) ? before : inBackup);
        if (embedded()) {
            expectOwnersOnly(dataDir);
        }
        waitForOtherSessionsToEnd();
        dropLeftovers(killed);
        if (step == swapped)
            changeEverything(db());
    }

    DatabaseRestore::restoreFrom(db(), file);
    EXPECT_EQ(storeSnapshot(db()), inBackup);
    EXPECT_EQ(leftovers(), QStringList()) << "what a restore cut off left beside the store is gone";
}

INSTANTIATE_DB_TEST_SUITE(BackupKillTest);

} // namespace
