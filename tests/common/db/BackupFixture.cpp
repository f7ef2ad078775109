/*
 * Helpers for backup and restore tests. storeSnapshot condenses the store into one line per table,
 * so a test can compare the store before and after a restore with a single equality.
 * changeEverything alters the store in every way a restore must undo. BackupFixture gives each
 * test a backup folder and finds the files or server databases that a restore left behind.
 */
#include "BackupFixture.h"

#include "common/db/BackupError.h"
#include "common/db/DatabaseBackup.h"
#include "common/db/Sql.h"
#include "common/db/StoreConnection.h"
#include "db/DatabaseRestore.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QSqlQuery>
#include <QSqlRecord>
#include <sys/stat.h>

namespace {

QStringList tablesOf(const QSqlDatabase &db)
{
    // Names are lower-cased and sorted, so table lists from both engines compare in the same
    // order.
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

} // namespace

QStringList storeSnapshot(const QSqlDatabase &db)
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
            // Values are joined by 0x1f and rows by 0x1e, so a separator is unlikely to clash with
            // the data. Rows are sorted before hashing, so row order does not change the sum. A
            // table with two rows gives a line like "goods 2 <sha256 hex>".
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

int fileMode(const QString &path)
{
    struct stat info {};
    // lstat reports a symlink itself rather than its target. The 07777 mask keeps the permission,
    // setuid, setgid and sticky bits, and a missing file gives -1.
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0 ? int(info.st_mode & 07777) : -1;
}

void BackupFixture::SetUp()
{
    DbTest::SetUp();
    if (IsSkipped())
        return;
    ASSERT_TRUE(m_folders.isValid());
    // The folder name holds non-ASCII characters, a space, an apostrophe and double quotes, which
    // exercises how paths are quoted.
    backupFolder = m_folders.filePath(QStringLiteral("备份 it's \"DataBak\""));
}

QString BackupFixture::backup()
{
    return DatabaseBackup::writeInto(db(), backupFolder);
}

void BackupFixture::expectRefused(const QString &file, const QString &said)
{
    // A snapshot is taken before the restore, so a refused restore must leave the store unchanged.
    const QStringList before = storeSnapshot(db());
    try {
        DatabaseRestore::restoreFrom(db(), file);
        ADD_FAILURE() << "restored";
    } catch (const BackupError &e) {
        EXPECT_TRUE(e.reason().startsWith(said)) << e.reason().toStdString();
    }
    EXPECT_EQ(storeSnapshot(db()), before);
    EXPECT_EQ(leftovers(), QStringList());
}

QStringList BackupFixture::leftovers(pid_t pid) const
{
    QStringList found;
    if (embedded()) {
        const QDir data(StoreConnection::dataDir(database().programDir()));
        // Everything in the data folder except the store's file and its WAL and shared-memory
        // files counts as left behind.
        for (const QString &name : data.entryList(QDir::Files | QDir::Hidden))
            if (name != QLatin1String("test.db") && name != QLatin1String("test.db-wal") && name != QLatin1String("test.db-shm"))
                found << name;
    } else {
        // Those of one process: tests of other processes restore at the same time.
        QSqlQuery query(db());
        query.prepare(QStringLiteral("select datname from pg_database where datname like ?"));
        // The underscores are escaped because _ is a LIKE wildcard; the pid limits matches to the
        // given process.
        query.addBindValue(QStringLiteral("vantory\\_%\\_%1\\_%").arg(pid ? qint64(pid) : QCoreApplication::applicationPid()));
        EXPECT_TRUE(query.exec());
        while (query.next())
            found << query.value(0).toString();
    }
    return found;
}

void BackupFixture::dropLeftovers(pid_t pid) const
{
    if (embedded())
        return;
    for (const QString &name : leftovers(pid))
        EXPECT_TRUE(TestDatabase::runOnServer(QStringLiteral("drop database \"%1\" with (force)").arg(name)));
}
