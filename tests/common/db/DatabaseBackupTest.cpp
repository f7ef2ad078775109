#include "common/db/BackgroundQuery.h"
#include "common/db/DatabaseBackup.h"
#include "common/db/ProgramConnections.h"
#include "common/db/Sql.h"
#include "common/db/SqlDialect.h"
#include "common/db/StoreConnection.h"
#include "db/DatabaseRestore.h"
#include "db/StoreSchema.h"
#include "tests/support/OtherWorkstation.h"
#include "tests/support/TestDatabase.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <gtest/gtest.h>
#include <atomic>
#include <optional>
#include <thread>

namespace {

// ---- file names ----

TEST(BackupFileNames, DateAndTimeWithASuffixForASecondBackupInTheSameSecond)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QDateTime at(QDate(2024, 3, 5), QTime(7, 8, 9));
    struct Case
    {
        const char *what;
        QString folder;
        QStringList existing;
        QString expected;
    };
    const QString odd = dir.filePath(QStringLiteral("备份 it's \"quoted\" 目录"));
    const QList<Case> cases = {
        {"the date and time form", dir.path(), {}, QStringLiteral("2024-03-05 070809.Dat")},
        {"a second backup in the same second", dir.path(), {"2024-03-05 070809.Dat"}, QStringLiteral("2024-03-05 070809-2.Dat")},
        {"a third", dir.path(), {"2024-03-05 070809.Dat", "2024-03-05 070809-2.Dat"}, QStringLiteral("2024-03-05 070809-3.Dat")},
        {"a folder with quotes, blanks and Chinese", odd, {}, QStringLiteral("2024-03-05 070809.Dat")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        QDir().mkpath(c.folder);
        for (const QString &name : c.existing) {
            QFile f(QDir(c.folder).filePath(name));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        }
        EXPECT_EQ(DatabaseBackup::fileNameFor(c.folder, at), QDir(c.folder).filePath(c.expected));
        for (const QString &name : c.existing)
            QFile::remove(QDir(c.folder).filePath(name));
    }
}

// ---- backup and restore on both engines ----

QStringList tablesOf(const QSqlDatabase &db)
{
    const QString sql = SqlDialect::of(db).isSqlite()
                            ? QStringLiteral("select name from sqlite_master where type='table' and name not like 'sqlite_%'")
                            : QStringLiteral("select tablename from pg_tables where schemaname='public'");
    QStringList tables;
    QSqlQuery query(db);
    EXPECT_TRUE(query.exec(sql));
    while (query.next())
        tables << query.value(0).toString().toLower();
    tables.sort();
    return tables;
}

// Every table with its row count and a checksum of its rows, whatever their order.
QStringList snapshot(const QSqlDatabase &db)
{
    QStringList out;
    for (const QString &table : tablesOf(db)) {
        QSqlQuery query(db);
        EXPECT_TRUE(query.exec(QStringLiteral("select * from ") + table)) << table.toStdString();
        QStringList rows;
        while (query.next()) {
            QStringList values;
            for (int i = 0; i < query.record().count(); ++i)
                values << (query.isNull(i) ? QStringLiteral("<null>") : query.value(i).toString());
            rows << values.join(QChar(0x1f));
        }
        rows.sort();
        const QByteArray sum = QCryptographicHash::hash(rows.join(QChar(0x1e)).toUtf8(), QCryptographicHash::Sha256).toHex();
        out << QStringLiteral("%1 %2 %3").arg(table).arg(rows.size()).arg(QString::fromLatin1(sum));
    }
    return out;
}

void changeEverything(const QSqlDatabase &db)
{
    Sql::exec(db, QStringLiteral("update CorvaneSoft set SoftName=?"), {QStringLiteral("改过的名字")});
    Sql::run(db, QStringLiteral("delete from ModuleMsg"));
    Sql::run(db, QStringLiteral("create table AddedLater (x integer)"));
    Sql::run(db, QStringLiteral("insert into AddedLater values (1)"));
}

class DatabaseBackupTest : public DbTest
{
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        if (IsSkipped())
            return;
        ASSERT_TRUE(m_folders.isValid());
        backupFolder = m_folders.filePath(QStringLiteral("备份 it's \"DataBak\""));
    }

    QString backup() { return DatabaseBackup::writeInto(db(), backupFolder); }

    // What a restore may leave behind: files beside the store, databases on the server.
    QStringList leftovers() const
    {
        QStringList found;
        if (database().engine() == SqlDialect::Engine::Sqlite) {
            const QDir data(StoreConnection::dataDir(database().programDir()));
            for (const QString &name : data.entryList(QDir::Files | QDir::Hidden))
                if (name != QLatin1String("test.db") && name != QLatin1String("test.db-wal") && name != QLatin1String("test.db-shm"))
                    found << name;
        } else {
            // Those of this process: tests of other processes restore at the same time.
            QSqlQuery query(db());
            query.prepare(QStringLiteral("select datname from pg_database where datname like ?"));
            query.addBindValue(QStringLiteral("vantory\\_%\\_%1\\_%").arg(QCoreApplication::applicationPid()));
            EXPECT_TRUE(query.exec());
            while (query.next())
                found << query.value(0).toString();
        }
        return found;
    }

    QString backupFolder;

private:
    QTemporaryDir m_folders;
};

TEST_P(DatabaseBackupTest, ABackupIsOneFileOfTheEngineInTheChosenFolder)
{
    const QString first = backup();
    const QString second = backup();
    EXPECT_NE(first, second);
    for (const QString &file : {first, second}) {
        EXPECT_EQ(QFileInfo(file).path(), backupFolder);
        EXPECT_TRUE(file.endsWith(QStringLiteral(".Dat")));
        EXPECT_EQ(DatabaseRestore::kindOf(file), database().engine() == SqlDialect::Engine::Sqlite
                                                     ? DatabaseRestore::FileKind::Embedded
                                                     : DatabaseRestore::FileKind::ServerDump);
        EXPECT_EQ((QFileInfo(file).permissions() & (QFileDevice::ReadOther | QFileDevice::ReadGroup)).toInt(), 0)
            << "the backup holds password hashes";
    }
}

TEST_P(DatabaseBackupTest, ARestoreReturnsTheStoreExactlyAndEveryConnectionWorks)
{
    QSqlDatabase second = database().openAnother(TestDatabase::uniqueName(QStringLiteral("second")));
    const QStringList before = snapshot(db());
    const QString file = backup();
    changeEverything(db());
    ASSERT_NE(snapshot(db()), before);

    DatabaseRestore::restoreFrom(db(), file);

    EXPECT_EQ(snapshot(db()), before);
    EXPECT_EQ(snapshot(second), before) << "the program's second connection reads the restored data";
    EXPECT_EQ(StoreSchema::installedVersion(db()), StoreSchema::CurrentVersion);
    Sql::exec(db(), QStringLiteral("update CorvaneSoft set SoftName=?"), {QStringLiteral("after")});
    EXPECT_EQ(Sql::scalar(second, QStringLiteral("select SoftName from CorvaneSoft")).toString(), QStringLiteral("after"));
    EXPECT_EQ(db().databaseName(), database().db().databaseName());
    EXPECT_EQ(leftovers(), QStringList());
}

// The figures a list reads on a connection of its own in a worker thread.
std::optional<int> backgroundCount(BackgroundQuery &query, const QSqlDatabase &db)
{
    std::optional<int> count;
    QEventLoop loop;
    const auto ready = QObject::connect(&query, &BackgroundQuery::ready, &loop, [&](const QVector<QVariant> &row) {
        count = row.value(0).toInt();
        loop.quit();
    });
    const auto failed = QObject::connect(&query, &BackgroundQuery::failed, &loop, [&](const QString &message) {
        ADD_FAILURE() << message.toStdString();
        loop.quit();
    });
    QTimer::singleShot(20000, &loop, &QEventLoop::quit);
    EXPECT_TRUE(query.run(db, QStringLiteral("select count(*) from ModuleMsg"), {}));
    loop.exec();
    QObject::disconnect(ready);
    QObject::disconnect(failed);
    return count;
}

TEST_P(DatabaseBackupTest, TheWorkerThreadsConnectionsFollowTheRestore)
{
    BackgroundQuery figures;
    const std::optional<int> modules = backgroundCount(figures, db());
    ASSERT_TRUE(modules.has_value());
    ASSERT_GT(*modules, 0);
    const QString file = backup();
    changeEverything(db());
    EXPECT_EQ(backgroundCount(figures, db()), 0);

    DatabaseRestore::restoreFrom(db(), file); // the worker's open connection would keep the server's database in use

    EXPECT_EQ(backgroundCount(figures, db()), modules);
    EXPECT_EQ(leftovers(), QStringList());
}

// A connection this program lets go of on another thread ends at the server a moment later; the
// restore waits for its session rather than count it as another workstation.
TEST_P(DatabaseBackupTest, ASessionLetGoOfIsWaitedForUntilItEnds)
{
    if (database().engine() == SqlDialect::Engine::Sqlite)
        GTEST_SKIP() << "an embedded store has no sessions";
    const QString file = backup();
    std::atomic<bool> opened = false;
    std::atomic<bool> letGo = false;
    const QString store = db().connectionName();
    std::thread worker([&] {
        {
            QSqlDatabase late = QSqlDatabase::cloneDatabase(store, QStringLiteral("endsLate"));
            late.open();
            opened = true;
            while (!letGo)
                QThread::msleep(5);
            QThread::msleep(300); // the session outlives its letting go
            late.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("endsLate"));
    });
    while (!opened)
        QThread::msleep(5);
    const int release = ProgramConnections::onRelease([&] { letGo = true; });

    EXPECT_NO_THROW(DatabaseRestore::restoreFrom(db(), file));

    ProgramConnections::forgetRelease(release);
    letGo = true;
    worker.join();
    EXPECT_EQ(leftovers(), QStringList());
}

TEST_P(DatabaseBackupTest, AnOlderBackupIsBroughtUpToDate)
{
    changeEverything(db());
    // An older program's store: the version said older, so the upgrade runs its later steps.
    Sql::run(db(), QStringLiteral("update SchemaVersion set Version=18"));
    const QString older = backup();
    Sql::run(db(), QStringLiteral("update SchemaVersion set Version=19"));

    DatabaseRestore::restoreFrom(db(), older);

    EXPECT_EQ(StoreSchema::installedVersion(db()), StoreSchema::CurrentVersion);
    EXPECT_EQ(Sql::scalar(db(), QStringLiteral("select count(*) from AddedLater")).toInt(), 1);
    EXPECT_EQ(leftovers(), QStringList());
}

TEST_P(DatabaseBackupTest, WrongFilesAreRefusedWithNothingChanged)
{
    const bool embedded = database().engine() == SqlDialect::Engine::Sqlite;
    const QString good = backup();
    QByteArray goodBytes;
    {
        QFile f(good);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        goodBytes = f.readAll();
    }
    // A newer program's backup.
    Sql::exec(db(), QStringLiteral("update SchemaVersion set Version=?"), {StoreSchema::CurrentVersion + 1});
    const QString newer = backup();
    Sql::exec(db(), QStringLiteral("update SchemaVersion set Version=?"), {StoreSchema::CurrentVersion});

    QByteArray damagedBytes = goodBytes;
    if (embedded) {
        for (int i = 4096 * 2; i < damagedBytes.size() - 4096; i += 7)
            damagedBytes[i] = char(0x5a);
    } else {
        damagedBytes.truncate(damagedBytes.size() / 2);
    }
    const QByteArray otherEngine = embedded ? QByteArray("PGDMP\x01\x0e\x00\x04\x08\x01\x01", 12)
                                            : QByteArray("SQLite format 3\0", 16) + QByteArray(4080, '\0');
    struct Case
    {
        const char *what;
        std::optional<QByteArray> bytes; // nothing: the file is missing
        QString said;
    };
    const QList<Case> cases = {
        {"missing", std::nullopt, QStringLiteral("找不到备份文件")},
        {"empty", QByteArray(), QStringLiteral("备份文件是空的")},
        {"not a backup", QByteArray("date,amount\n2024-01-01,12.50\n"), QStringLiteral("不是本系统的数据备份")},
        {"the other engine's", otherEngine, embedded ? QStringLiteral("PostgreSQL 数据库的备份") : QStringLiteral("内置数据库（SQLite）的备份")},
        {"damaged", damagedBytes, embedded ? QStringLiteral("备份文件已损坏") : QStringLiteral("pg_restore")},
    };
    const QStringList before = snapshot(db());
    auto refused = [&](const QString &file, const QString &said) {
        try {
            DatabaseRestore::restoreFrom(db(), file);
            ADD_FAILURE() << "restored";
        } catch (const BackupError &e) {
            EXPECT_TRUE(e.reason().contains(said)) << e.reason().toStdString();
        }
        EXPECT_EQ(snapshot(db()), before);
        EXPECT_EQ(leftovers(), QStringList());
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const QString file = QDir(backupFolder).filePath(QStringLiteral("错误 的 '文件'.Dat"));
        QFile::remove(file);
        if (c.bytes) {
            QFile f(file);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(*c.bytes);
        }
        refused(file, c.said);
    }
    SCOPED_TRACE("newer");
    refused(newer, QStringLiteral("比本程序（%1）新").arg(StoreSchema::CurrentVersion));
}

TEST_P(DatabaseBackupTest, AnEmbeddedFileThatIsNoStoreIsRefused)
{
    if (database().engine() != SqlDialect::Engine::Sqlite)
        GTEST_SKIP() << "a file of the embedded database";
    const QString file = QDir(backupFolder).filePath(QStringLiteral("other.Dat"));
    QDir().mkpath(backupFolder);
    {
        QSqlDatabase other = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("not_a_store"));
        other.setDatabaseName(file);
        ASSERT_TRUE(other.open());
        Sql::run(other, QStringLiteral("create table Notes (x text)"));
        other.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("not_a_store"));
    const QStringList before = snapshot(db());
    try {
        DatabaseRestore::restoreFrom(db(), file);
        ADD_FAILURE() << "restored";
    } catch (const BackupError &e) {
        EXPECT_TRUE(e.reason().contains(QStringLiteral("不是本系统的数据备份"))) << e.reason().toStdString();
    }
    EXPECT_EQ(snapshot(db()), before);
    EXPECT_EQ(leftovers(), QStringList());
}

TEST_P(DatabaseBackupTest, ARestoreWaitsForTheOtherWorkstations)
{
    if (database().engine() != SqlDialect::Engine::Postgres)
        GTEST_SKIP() << "workstations share a server database";
    database().openAnother(TestDatabase::uniqueName(QStringLiteral("own"))); // the program's own: not counted
    const QString file = backup();
    changeEverything(db());
    const QStringList before = snapshot(db());
    {
        OtherWorkstation other(database());
        ASSERT_TRUE(other.isOpen());
        EXPECT_EQ(DatabaseRestore::otherWorkstations(db()), 1);
        try {
            DatabaseRestore::restoreFrom(db(), file);
            ADD_FAILURE() << "restored";
        } catch (const BackupError &e) {
            EXPECT_EQ(e.reason(), QStringLiteral("还有 1 个工作站连接着数据库，请先退出其它工作站再恢复！"));
        }
        EXPECT_EQ(snapshot(db()), before);
        EXPECT_EQ(leftovers(), QStringList());
    }
    EXPECT_EQ(DatabaseRestore::otherWorkstations(db()), 0);
    DatabaseRestore::restoreFrom(db(), file);
    EXPECT_NE(snapshot(db()), before);
}

INSTANTIATE_DB_TEST_SUITE(DatabaseBackupTest);

} // namespace
