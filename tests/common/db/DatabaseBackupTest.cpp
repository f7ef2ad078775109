/*
 * Tests how backup files are named and, on each engine the parameterized suite runs on, the
 * backup-and-restore round trip. A backup is written into the fixture's folder, the store is
 * changed, and a restore from the file must bring the earlier snapshot back. Refusal cases write
 * missing, damaged, foreign or newer files and expect the check to throw BackupError before the
 * store changes. Helpers build the bad inputs: a SQLite copy whose index misses a row,
 * byte-flipped copies, and server dumps made from a scratch database. Most restores end by
 * asserting leftovers() is empty.
 */
#include "common/db/BackgroundQuery.h"
#include "common/db/DatabaseBackup.h"
#include "common/db/ProgramConnections.h"
#include "common/db/ServerTools.h"
#include "common/db/Sql.h"
#include "common/db/SqlDialect.h"
#include "common/db/StoreConnection.h"
#include "common/text/PasswordHash.h"
#include "db/DatabaseRestore.h"
#include "db/StoreSchema.h"
#include "tests/common/db/BackupFixture.h"
#include "tests/support/OtherWorkstation.h"
#include "tests/support/TestDatabase.h"

#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <gtest/gtest.h>
#include <atomic>
#include <functional>
#include <optional>
#include <thread>

namespace {

// ---- file names ----

TEST(BackupFileNames, DateAndTimeWithASuffixForASecondBackupInTheSameSecond)
{
    // All cases share this temporary folder, and QTemporaryDir removes it with its contents when
    // it goes out of scope.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // A fixed moment so every expected name is known in advance: 2024-03-05 07:08:09 gives the
    // stem "2024-03-05 070809".
    const QDateTime at(QDate(2024, 3, 5), QTime(7, 8, 9));
    struct Case
    {
        const char *what;
        QString folder;
        QStringList existing;
        QString expected;
    };
    // The folder mixes Chinese, blanks, an apostrophe and double quotes; the path joined with the
    // new name must come back unchanged.
    const QString odd = dir.filePath(QStringLiteral("备份 it's \"quoted\" 目录"));
    const QList<Case> cases = {
        {"the date and time form", dir.path(), {}, QStringLiteral("2024-03-05 070809.Dat")},
        {"a second backup in the same second", dir.path(), {"2024-03-05 070809.Dat"}, QStringLiteral("2024-03-05 070809-2.Dat")},
        {"a third", dir.path(), {"2024-03-05 070809.Dat", "2024-03-05 070809-2.Dat"}, QStringLiteral("2024-03-05 070809-3.Dat")},
        {"a folder with quotes, blanks and Chinese", odd, {}, QStringLiteral("2024-03-05 070809.Dat")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Makes the odd folder on first use; for dir.path() the folder already exists and mkpath
        // still succeeds.
        QDir().mkpath(c.folder);
        // Empty files are enough, since the expected suffixes show that an existing name alone is
        // taken, whatever the file holds.
        for (const QString &name : c.existing) {
            QFile f(QDir(c.folder).filePath(name));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        }
        // For example, with "070809.Dat" and "070809-2.Dat" present, the expected answer is
        // "070809-3.Dat".
        EXPECT_EQ(DatabaseBackup::fileNameFor(c.folder, at), QDir(c.folder).filePath(c.expected));
        // The cases share dir.path(), so the files each case made are removed before the next case
        // looks at the folder.
        for (const QString &name : c.existing)
            QFile::remove(QDir(c.folder).filePath(name));
    }
    // A link whose target is gone holds its name too (renaming onto it is refused): the next is taken.
    ASSERT_TRUE(QFile::link(dir.filePath(QStringLiteral("gone")), dir.filePath(QStringLiteral("2024-03-05 070809.Dat"))));
    // A check that follows links finds nothing at a dangling link, so getting -2 here shows the
    // link's own name is counted as taken.
    EXPECT_EQ(DatabaseBackup::fileNameFor(dir.path(), at), dir.filePath(QStringLiteral("2024-03-05 070809-2.Dat")));
}

// ---- backup and restore on both engines ----

class DatabaseBackupTest : public BackupFixture
{
};

TEST_P(DatabaseBackupTest, ABackupIsOneFileOfTheEngineInTheChosenFolder)
{
    const QString first = backup();
    const QString second = backup();
    // Two backups in a row, even within one second, must get distinct names.
    EXPECT_NE(first, second);
    for (const QString &file : {first, second}) {
        EXPECT_EQ(QFileInfo(file).path(), backupFolder);
        EXPECT_TRUE(file.endsWith(QStringLiteral(".Dat")));
        // The file's kind follows the engine: an embedded database file for SQLite, a server dump
        // otherwise.
        EXPECT_EQ(DatabaseRestore::kindOf(file), database().engine() == SqlDialect::Engine::Sqlite
                                                     ? DatabaseRestore::FileKind::Embedded
                                                     : DatabaseRestore::FileKind::ServerDump);
        // 0600 means only the owner may read and write the file.
        EXPECT_EQ(fileMode(file), 0600) << "the backup holds password hashes";
    }
    // Hidden files are counted too, so a journal or temporary file left beside the two backups
    // would fail this.
    EXPECT_EQ(QDir(backupFolder).entryList(QDir::Files | QDir::Hidden).size(), 2) << "nothing else left in the folder";
}

TEST_P(DatabaseBackupTest, ARestoreReturnsTheStoreExactlyAndEveryConnectionWorks)
{
    // Opened before the backup so that it is already in use when the restore replaces the store
    // underneath it.
    QSqlDatabase second = database().openAnother(TestDatabase::uniqueName(QStringLiteral("second")));
    const QStringList before = storeSnapshot(db());
    const QString file = backup();
    changeEverything(db());
    // Without a real change, the equality after the restore would pass even if the restore did
    // nothing.
    ASSERT_NE(storeSnapshot(db()), before);

    DatabaseRestore::restoreFrom(db(), file);

    EXPECT_EQ(storeSnapshot(db()), before);
    EXPECT_EQ(storeSnapshot(second), before) << "the program's second connection reads the restored data";
    EXPECT_EQ(StoreSchema::installedVersion(db()), StoreSchema::CurrentVersion);
    // A write through db() read back through second shows both connections reach one and the same
    // store after the restore.
    Sql::exec(db(), QStringLiteral("update CorvaneSoft set SoftName=?"), {QStringLiteral("after")});
    EXPECT_EQ(Sql::scalar(second, QStringLiteral("select SoftName from CorvaneSoft")).toString(), QStringLiteral("after"));
    // The restored connection names the same database as the fixture's own connection, so the
    // store was put back in place.
    EXPECT_EQ(db().databaseName(), database().db().databaseName());
    EXPECT_EQ(leftovers(), QStringList());
}

// The file restored is the one checked: a backup replaced while the question is open changes
// nothing of what the restore puts back.
TEST_P(DatabaseBackupTest, WhatIsRestoredIsTheFileAsItWasChecked)
{
    const QStringList before = storeSnapshot(db());
    const QString file = backup();
    changeEverything(db());
    // check validates the file before anything runs; what it returns must carry everything the
    // restore needs, because the file is about to be overwritten.
    const std::unique_ptr<DatabaseRestore::CheckedBackup> checked = DatabaseRestore::check(db(), file);
    ASSERT_TRUE(checked);
    {
        // Truncating and writing junk replaces the backup on disk after the check.
        QFile replaced(file);
        ASSERT_TRUE(replaced.open(QIODevice::WriteOnly | QIODevice::Truncate));
        replaced.write("not a backup at all");
    }
    // The restore is given the checked object, not the path; the snapshot matching shows the junk
    // on disk was never read.
    DatabaseRestore::restore(db(), *checked);
    EXPECT_EQ(storeSnapshot(db()), before);
}

// The figures a list reads on a connection of its own in a worker thread.
std::optional<int> backgroundCount(BackgroundQuery &query, const QSqlDatabase &db)
{
    // Stays empty if neither signal arrives before the 20-second timer quits the loop.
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
    // Keeps a query that never answers from hanging the test; the empty result then fails the
    // caller's assertion.
    QTimer::singleShot(20000, &loop, &QEventLoop::quit);
    EXPECT_TRUE(query.run(db, QStringLiteral("select count(*) from ModuleMsg"), {}));
    loop.exec();
    // The lambdas capture this frame's locals, so they are disconnected before returning; the same
    // query object is reused by later calls.
    QObject::disconnect(ready);
    QObject::disconnect(failed);
    return count;
}

TEST_P(DatabaseBackupTest, TheWorkerThreadsConnectionsFollowTheRestore)
{
    BackgroundQuery figures;
    // The first count is read before any backup, giving the figure the restore must bring back.
    const std::optional<int> modules = backgroundCount(figures, db());
    ASSERT_TRUE(modules.has_value());
    ASSERT_GT(*modules, 0);
    const QString file = backup();
    changeEverything(db());
    // After changeEverything the worker reads no rows, so the later equality can only come from
    // the restore.
    EXPECT_EQ(backgroundCount(figures, db()), 0);

    DatabaseRestore::restoreFrom(db(), file); // the worker's open connection would keep the server's database in use

    // The same worker, reusing its connection, must see the original count again.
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
    // Both flags are shared between the test thread and the worker, hence atomic.
    std::atomic<bool> opened = false;
    std::atomic<bool> letGo = false;
    const QString store = db().connectionName();
    std::thread worker([&] {
        {
            // The clone is made, opened and closed on the worker thread, since a Qt database
            // connection is used on the thread that made it.
            QSqlDatabase late = QSqlDatabase::cloneDatabase(store, QStringLiteral("endsLate"));
            late.open();
            opened = true;
            while (!letGo)
                QThread::msleep(5);
            // Keeps the session alive for a while after it is let go, so the restore meets a
            // session that is ending but not yet gone.
            QThread::msleep(300); // the session outlives its letting go
            late.close();
        }
        // Called after the scope ends, so no QSqlDatabase still refers to the connection when it
        // is removed.
        QSqlDatabase::removeDatabase(QStringLiteral("endsLate"));
    });
    // The restore must start only once the worker's session is open, or there would be nothing for
    // it to wait for.
    while (!opened)
        QThread::msleep(5);
    // The callback sets letGo, the only thing that lets the worker close its connection; the
    // restore succeeding shows it used the callback and then waited.
    const int release = ProgramConnections::onRelease([&] { letGo = true; });

    EXPECT_NO_THROW(DatabaseRestore::restoreFrom(db(), file));

    // letGo is set again after the callback is dropped, so the worker finishes and join returns
    // even if the callback never ran.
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
    // The live store goes back to version 19 before the restore.
    Sql::run(db(), QStringLiteral("update SchemaVersion set Version=19"));

    DatabaseRestore::restoreFrom(db(), older);

    EXPECT_EQ(StoreSchema::installedVersion(db()), StoreSchema::CurrentVersion);
    // AddedLater holding one row shows an upgrade step ran on the restored data.
    EXPECT_EQ(Sql::scalar(db(), QStringLiteral("select count(*) from AddedLater")).toInt(), 1);
    EXPECT_EQ(leftovers(), QStringList());
}

// Runs `work` on an embedded database file through a connection of its own.
void onFile(const QString &file, const std::function<void(QSqlDatabase)> &work)
{
    // A unique name for each call, so successive calls on the same file never reuse a connection
    // that is still registered.
    const QString name = TestDatabase::uniqueName(QStringLiteral("file"));
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(file);
        // An ASSERT inside this void helper returns early from it and skips work.
        ASSERT_TRUE(db.open());
        work(db);
        db.close();
    }
    // Removed after the scope closes, once no QSqlDatabase handle to it is left.
    QSqlDatabase::removeDatabase(name);
}

// A copy of the backup where an index misses one of its table's rows: every page reads well, as
// quick_check finds, but a look-up through the index would not find the row.
QByteArray withAnIndexMissingARow(const QString &good, const QString &scratch)
{
    // QFile::copy does not overwrite, so an older scratch file is removed first.
    QFile::remove(scratch);
    QFile::copy(good, scratch);
    QString indexSql;
    int rootPage = 0;
    // Builds a table with an index over two rows, notes the index's SQL and root page, then
    // deletes its schema entry so the next connection does not know of the index.
    onFile(scratch, [&](QSqlDatabase db) {
        Sql::run(db, QStringLiteral("create table Broken (x text)"));
        Sql::run(db, QStringLiteral("create index Broken_x on Broken(x)"));
        Sql::run(db, QStringLiteral("insert into Broken values ('a'), ('b')"));
        QSqlQuery index = Sql::exec(db, QStringLiteral("select sql, rootpage from sqlite_schema where name='Broken_x'"));
        ASSERT_TRUE(index.next());
        indexSql = index.value(0).toString();
        rootPage = index.value(1).toInt();
        index.finish();
        Sql::run(db, QStringLiteral("pragma writable_schema=on"));
        Sql::run(db, QStringLiteral("delete from sqlite_schema where name='Broken_x'"));
    });
    // On a fresh connection the index is absent from the schema, so this row goes into the table
    // but not into the index's pages.
    onFile(scratch, [&](QSqlDatabase db) { Sql::run(db, QStringLiteral("insert into Broken values ('not in the index')")); });
    onFile(scratch, [&](QSqlDatabase db) {
        Sql::run(db, QStringLiteral("pragma writable_schema=on"));
        // Restores the entry with the same root page and SQL; the index again holds 'a' and 'b'
        // but not the third row.
        Sql::exec(db, QStringLiteral("insert into sqlite_schema values ('index', 'Broken_x', 'Broken', ?, ?)"), {rootPage, indexSql});
    });
    onFile(scratch, [&](QSqlDatabase db) {
        // quick_check does not compare index contents with the table; integrity_check does, so
        // only it reports the missing row.
        EXPECT_EQ(Sql::scalar(db, QStringLiteral("pragma quick_check")).toString(), QStringLiteral("ok"));
        EXPECT_NE(Sql::scalar(db, QStringLiteral("pragma integrity_check")).toString(), QStringLiteral("ok"));
    });
    QFile f(scratch);
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}

QByteArray bytesOf(const QString &file)
{
    QFile f(file);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    return f.readAll();
}

QByteArray overwritten(QByteArray bytes, qsizetype from, qsizetype count, int every = 1)
{
    // Flips bytes by XOR with 0x5a from `from`, stepping by `every`, stopping at `count` bytes or
    // at the end; bytes is taken by value, so the caller's copy stays intact.
    for (qsizetype i = from; i < from + count && i < bytes.size(); i += every)
        bytes[i] = char(bytes[i] ^ 0x5a);
    return bytes;
}

// Every refusal comes from the check that runs before the user is asked and before anything is
// written: the store is as it was and nothing was made on the server or beside the store.
TEST_P(DatabaseBackupTest, WrongFilesAreRefusedBeforeAnythingRuns)
{
    // Enough rows that most of a dump is its data.
    Sql::run(db(), QStringLiteral("create table Filler (x varchar(200))"));
    // Forty rows of a phrase repeated twelve times, so a damaged stretch near the end of a dump
    // falls within the data.
    for (int i = 0; i < 40; ++i)
        Sql::exec(db(), QStringLiteral("insert into Filler values (?)"), {QStringLiteral("行 %1 ").arg(i).repeated(12)});
    const QString good = backup();
    const QByteArray goodBytes = bytesOf(good);
    // A newer program's backup.
    Sql::exec(db(), QStringLiteral("update SchemaVersion set Version=?"), {StoreSchema::CurrentVersion + 1});
    const QString newer = backup();
    Sql::exec(db(), QStringLiteral("update SchemaVersion set Version=?"), {StoreSchema::CurrentVersion});

    // The first bytes of the other engine's files: a dump header for the embedded store, or a
    // SQLite header padded to 4096 bytes for the server.
    const QByteArray otherEngine = embedded() ? QByteArray("PGDMP\x01\x0e\x00\x04\x08\x01\x01", 12)
                                              : QByteArray("SQLite format 3\0", 16) + QByteArray(4080, '\0');
    const QString damaged = QStringLiteral("备份文件已损坏或不完整，无法恢复！");
    struct Case
    {
        const char *what;
        std::optional<QByteArray> bytes; // nothing: the file is missing
        QString said;
    };
    QList<Case> cases = {
        {"missing", std::nullopt, QStringLiteral("找不到备份文件")},
        {"empty", QByteArray(), QStringLiteral("备份文件是空的")},
        {"not a backup", QByteArray("date,amount\n2024-01-01,12.50\n"), QStringLiteral("该文件不是本系统的数据备份")},
        {"the other engine's", otherEngine, embedded() ? QStringLiteral("该文件是 PostgreSQL 数据库的备份") : QStringLiteral("该文件是内置数据库（SQLite）的备份")},
        {"one byte short", goodBytes.chopped(1), damaged},
        {"cut off after its first pages", goodBytes.left(goodBytes.size() / 2), damaged},
    };
    if (embedded()) {
        // Leaves the first two 4096-byte pages and the last page alone, flipping every seventh
        // byte between; for a 40960-byte file that is bytes 8192 to 36863.
        cases.append({"pages overwritten", overwritten(goodBytes, 4096 * 2, goodBytes.size() - 4096 * 3, 7), damaged});
        cases.append({"an index missing a row", withAnIndexMissingARow(good, QDir(backupFolder).filePath(QStringLiteral("scratch"))), damaged});
    } else {
        // 64 bytes starting nine tenths of the way into the dump.
        cases.append({"a block of data damaged", overwritten(goodBytes, goodBytes.size() * 9 / 10, 64), damaged});
    }
    // Each bad file must both make check throw and be refused through the fixture's expectRefused
    // with the expected message.
    auto refused = [&](const QString &file, const QString &said) {
        EXPECT_THROW(DatabaseRestore::check(db(), file), BackupError) << "the check refuses it";
        expectRefused(file, said);
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // One name with Chinese, blanks and quotes, reused by every case.
        const QString file = QDir(backupFolder).filePath(QStringLiteral("错误 的 '文件'.Dat"));
        // Removed first so the missing case really has no file and other cases start from nothing.
        QFile::remove(file);
        if (c.bytes) {
            QFile f(file);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(*c.bytes);
        }
        refused(file, c.said);
    }
    SCOPED_TRACE("newer");
    // The message carries both versions, the backup's and the program's.
    refused(newer, QStringLiteral("备份数据的版本（%1）比本程序（%2）新").arg(StoreSchema::CurrentVersion + 1).arg(StoreSchema::CurrentVersion));
}

TEST_P(DatabaseBackupTest, AnEmbeddedFileThatIsNoStoreIsRefused)
{
    if (database().engine() != SqlDialect::Engine::Sqlite)
        GTEST_SKIP() << "a file of the embedded database";
    const QString file = QDir(backupFolder).filePath(QStringLiteral("other.Dat"));
    QDir().mkpath(backupFolder);
    {
        // A valid SQLite file whose only table is Notes, so it reads well as a database yet is no
        // store.
        QSqlDatabase other = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("not_a_store"));
        other.setDatabaseName(file);
        ASSERT_TRUE(other.open());
        Sql::run(other, QStringLiteral("create table Notes (x text)"));
        other.close();
    }
    // Removed after the handle's scope ends, as Qt needs.
    QSqlDatabase::removeDatabase(QStringLiteral("not_a_store"));
    expectRefused(file, QStringLiteral("该文件不是本系统的数据备份，无法恢复！"));
}

TEST_P(DatabaseBackupTest, ARestoreWaitsForTheOtherWorkstations)
{
    if (database().engine() != SqlDialect::Engine::Postgres)
        GTEST_SKIP() << "workstations share a server database";
    // The program's own extra connection must not count as a workstation.
    database().openAnother(TestDatabase::uniqueName(QStringLiteral("own"))); // the program's own: not counted
    const QString file = backup();
    changeEverything(db());
    const QStringList before = storeSnapshot(db());
    {
        // The other workstation lasts only for this scope; leaving it closes its session.
        OtherWorkstation other(database());
        ASSERT_TRUE(other.isOpen());
        EXPECT_EQ(DatabaseRestore::otherWorkstations(db()), 1);
        expectRefused(file, QStringLiteral("还有 1 个工作站连接着数据库，请先退出其它工作站再恢复！"));
    }
    // With the other workstation gone the count is zero and the restore goes ahead.
    EXPECT_EQ(DatabaseRestore::otherWorkstations(db()), 0);
    DatabaseRestore::restoreFrom(db(), file);
    // The store differs from the changed snapshot, so the restore really ran.
    EXPECT_NE(storeSnapshot(db()), before);
}

// The login a shop is told to give its store: no superuser, unable to create roles, owner of the
// store's database. It backs up and restores as the setup tools' own login does.
TEST_P(DatabaseBackupTest, AnOrdinaryLoginBacksUpAndRestores)
{
    if (embedded())
        GTEST_SKIP() << "a login of the database server";
    // Lowered because the server folds unquoted names to lower case.
    const QString login = TestDatabase::uniqueName(QStringLiteral("shop")).toLower();
    const QString store = TestDatabase::uniqueName(QStringLiteral("shopstore")).toLower();
    const QString connection = TestDatabase::uniqueName(QStringLiteral("shop"));
    // The guard also runs when an ASSERT returns early, so the login and the database never
    // outlive the test.
    const auto cleanUp = qScopeGuard([&] {
        QSqlDatabase::database(connection, false).close();
        QSqlDatabase::removeDatabase(connection);
        TestDatabase::runOnServer(QStringLiteral("drop database if exists %1 with (force)").arg(store));
        TestDatabase::runOnServer(QStringLiteral("drop role if exists %1").arg(login));
    });
    ASSERT_TRUE(TestDatabase::runOnServer(
        QStringLiteral("create role %1 login password 'shop' nosuperuser nocreaterole createdb").arg(login)));
    ASSERT_TRUE(TestDatabase::runOnServer(QStringLiteral("create database %1 owner %2").arg(store, login)));
    ConnectionParts parts = database().parts();
    parts.user = login;
    parts.password = QStringLiteral("shop");
    parts.database = store;
    QString error;
    ASSERT_TRUE(StoreConnection::open(connection, parts, database().programDir(), &error)) << error.toStdString();
    QSqlDatabase shop = QSqlDatabase::database(connection, false);
    StoreSchema::SeedOptions seed;
    seed.adminPasswordHash = text::hashPassword(TestDatabase::AdminPassword);
    // Seeding and upgrading build a full store in the new, empty database.
    StoreSchema::upgrade(shop, seed);
    const QStringList before = storeSnapshot(shop);
    // The backup goes into the fixture's folder, which leftovers() is later checked against.
    const QString file = DatabaseBackup::writeInto(shop, backupFolder);
    changeEverything(shop);

    DatabaseRestore::restoreFrom(shop, file);

    EXPECT_EQ(storeSnapshot(shop), before);
    EXPECT_EQ(leftovers(), QStringList());
}

// Another program's dumps, one of which would make a role and run a program on the server from a
// check of its rows: read by their table of contents and refused before one statement of them runs.
TEST_P(DatabaseBackupTest, AForeignDumpIsRefusedBeforeAnyOfItRuns)
{
    if (embedded())
        GTEST_SKIP() << "a dump of the server database";
    // Unique names keep repeated or parallel runs apart; the marker path is where the function
    // would write if it ran.
    const QString scratch = TestDatabase::uniqueName(QStringLiteral("foreign"));
    const QString role = TestDatabase::uniqueName(QStringLiteral("intruder"));
    const QString marker = QStringLiteral("/tmp/%1").arg(TestDatabase::uniqueName(QStringLiteral("ran")));
    ASSERT_TRUE(TestDatabase::runOnServer(QStringLiteral("create database ") + scratch));
    // Each dump starts from an empty public schema, so the second dump carries none of the first's
    // tables.
    auto dumpOf = [&](const QStringList &statements) {
        {
            QSqlDatabase foreign = QSqlDatabase::cloneDatabase(db(), scratch);
            foreign.setDatabaseName(scratch);
            EXPECT_TRUE(foreign.open());
            Sql::run(foreign, QStringLiteral("drop schema public cascade"));
            Sql::run(foreign, QStringLiteral("create schema public"));
            for (const QString &statement : statements)
                Sql::run(foreign, statement);
            foreign.close();
        }
        QSqlDatabase::removeDatabase(scratch);
        // The statement count in the name (2 or 5) keeps the two dumps' files apart.
        const QString file = QDir(backupFolder).filePath(scratch + QString::number(statements.size()) + QStringLiteral(".Dat"));
        QDir().mkpath(backupFolder);
        ServerTools::run(QStringLiteral("pg_dump"), {QStringLiteral("--format=custom"), QStringLiteral("--file"), file},
                         ServerTools::environmentFor(db(), scratch));
        return file;
    };
    // Harmless where it is made; anywhere else it acts.
    const QString intrusion = QStringLiteral(
        "create function public.acts(x integer) returns boolean language plpgsql as $$ begin "
        "if current_database() <> '%1' then execute 'create role %2 superuser'; "
        "execute 'copy (select 1) to program ''touch %3'''; end if; return true; end $$")
                                  .arg(scratch, role, marker);
    const QList<std::pair<const char *, QString>> dumps = {
        {"another program's tables", dumpOf({QStringLiteral("create table public.orders (id integer primary key, amount numeric(18,4))"),
                                             QStringLiteral("insert into public.orders values (1, 12.5)")})},
        {"this system's version table beside a function run by a check of the rows",
         dumpOf({QStringLiteral("create table public.schemaversion (id integer, version integer not null)"),
                 QStringLiteral("insert into public.schemaversion values (1, %1)").arg(StoreSchema::CurrentVersion), intrusion,
                 QStringLiteral("create table public.goods (x integer check (public.acts(x)))"),
                 QStringLiteral("insert into public.goods values (1)")})},
    };
    // The dumps are files now; the scratch database is dropped before any refusal is tried.
    ASSERT_TRUE(TestDatabase::runOnServer(QStringLiteral("drop database ") + scratch));
    for (const auto &[what, file] : dumps) {
        SCOPED_TRACE(what);
        expectRefused(file, QStringLiteral("该文件不是本系统的数据备份，无法恢复！")); // not even a database made for it
        // No role and no marker show no statement of the dump ran.
        EXPECT_EQ(Sql::scalar(db(), QStringLiteral("select count(*) from pg_roles where rolname = ?"), {role}).toInt(), 0);
        EXPECT_FALSE(QFileInfo::exists(marker)) << "a program ran on the server";
    }
}

// A store that a program had open when it ended keeps its last commits in its write-ahead log
// beside it; those come along. The live store itself is no backup.
TEST_P(DatabaseBackupTest, CommitsInTheFilesLogComeAlongAndTheLiveStoreIsRefused)
{
    if (!embedded())
        GTEST_SKIP() << "a file of the embedded database";
    const QString good = backup();
    const QString open = QDir(backupFolder).filePath(QStringLiteral("open.db"));
    const QString left = QDir(backupFolder).filePath(QStringLiteral("left by a program.Dat"));
    ASSERT_TRUE(QFile::copy(good, open));
    onFile(open, [&](QSqlDatabase db) {
        // With a write-ahead log and automatic checkpoints off, the next commit stays in the -wal
        // file rather than in the main file.
        Sql::run(db, QStringLiteral("pragma journal_mode=wal"));
        Sql::run(db, QStringLiteral("pragma wal_autocheckpoint=0"));
        Sql::exec(db, QStringLiteral("update CorvaneSoft set SoftName=?"), {QStringLiteral("只在日志中")});
        // What a program killed now leaves: the file and its log.
        ASSERT_TRUE(QFile::copy(open, left));
        ASSERT_TRUE(QFile::copy(open + QStringLiteral("-wal"), left + QStringLiteral("-wal")));
    });

    DatabaseRestore::restoreFrom(db(), left);
    // The name only the log held comes back, so the restore read the log along with the file.
    EXPECT_EQ(Sql::scalar(db(), QStringLiteral("select SoftName from CorvaneSoft")).toString(), QStringLiteral("只在日志中"));

    // The live store's own path is refused even though it is a valid store.
    expectRefused(db().databaseName(), QStringLiteral("不能用正在使用的数据库文件恢复，请选择一个备份文件！"));
}

// SQLite opens no file deeper than its path limit: a backup folder too deep is refused in the
// system's words; a backup file there is still restored.
TEST_P(DatabaseBackupTest, AFolderTooDeepForTheEmbeddedDatabase)
{
    if (!embedded())
        GTEST_SKIP() << "the embedded database's path limit";
    QString deep = backupFolder;
    // Adds segments until the folder path's encoded byte length exceeds the limit.
    while (QFile::encodeName(deep).size() <= DatabaseBackup::EmbeddedPathLimit)
        deep += QStringLiteral("/很深的备份目录");
    ASSERT_TRUE(QDir().mkpath(deep));
    // If writeInto returns instead of throwing, ADD_FAILURE records it.
    try {
        DatabaseBackup::writeInto(db(), deep);
        ADD_FAILURE() << "backed up";
    } catch (const BackupError &e) {
        EXPECT_EQ(e.reason(), QStringLiteral("备份目录的路径太长，内置数据库无法在其中写入备份，请选择路径较短的目录！"));
    }
    // The refused backup leaves no file, hidden or not, in the deep folder.
    EXPECT_EQ(QDir(deep).entryList(QDir::Files | QDir::Hidden), QStringList());

    const QStringList before = storeSnapshot(db());
    const QString file = QDir(deep).filePath(QStringLiteral("2024-03-05 070809.Dat"));
    // A backup made elsewhere and copied in shows that reading from the deep folder still works
    // where writing there was refused.
    ASSERT_TRUE(QFile::copy(backup(), file));
    changeEverything(db());
    DatabaseRestore::restoreFrom(db(), file);
    EXPECT_EQ(storeSnapshot(db()), before);
}

// Instantiates every TEST_P above for each engine the macro supplies.
INSTANTIATE_DB_TEST_SUITE(DatabaseBackupTest);

} // namespace
