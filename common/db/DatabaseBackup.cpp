#include "DatabaseBackup.h"

#include "OffThread.h"
#include "ServerTools.h"
#include "SqlDialect.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlDriver>
#include <QThread>
#include <sqlite3.h>

namespace DatabaseBackup {

namespace {

void dumpServerDatabase(const QSqlDatabase &db, const QString &file)
{
    ServerTools::run(QStringLiteral("pg_dump"),
                     {QStringLiteral("--format=custom"), QStringLiteral("--no-owner"), QStringLiteral("--file"), file},
                     ServerTools::environmentFor(db));
}

// SQLite's online backup copies the pages as they are, in one read transaction: a consistent copy
// of what is committed, as fast as the file system allows (VACUUM INTO rebuilds every table and
// index and takes half as long again).
void backUpPages(sqlite3 *source, const QString &file)
{
    sqlite3 *target = nullptr;
    int rc = sqlite3_open_v2(QFile::encodeName(file).constData(), &target,
                             SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOFOLLOW, nullptr);
    if (rc == SQLITE_OK) {
        if (sqlite3_backup *copy = sqlite3_backup_init(target, "main", source, "main")) {
            while ((rc = sqlite3_backup_step(copy, -1)) == SQLITE_BUSY || rc == SQLITE_LOCKED)
                sqlite3_sleep(50);
            sqlite3_backup_finish(copy);
        }
        rc = sqlite3_errcode(target);
    }
    const QString reason = target ? QString::fromUtf8(sqlite3_errmsg(target)) : QString();
    sqlite3_close(target);
    if (rc != SQLITE_OK && rc != SQLITE_DONE)
        throw BackupError(QStringLiteral("无法写入备份文件：") + reason);
}

// On a connection of its own, so that the copy may run on another thread.
void copyEmbeddedDatabase(const QSqlDatabase &db, const QString &file)
{
    const QString store = db.connectionName();
    runOffThread([&store, &file] {
        const QString name = QStringLiteral("backup_%1").arg(quintptr(QThread::currentThreadId()), 0, 16);
        {
            QSqlDatabase copy = QSqlDatabase::cloneDatabase(store, name);
            try {
                if (!copy.open())
                    throw BackupError(QStringLiteral("无法打开数据库：") + copy.lastError().text());
                const QVariant handle = copy.driver()->handle();
                if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3*") != 0)
                    throw BackupError(QStringLiteral("数据库驱动不支持备份"));
                backUpPages(*static_cast<sqlite3 *const *>(handle.constData()), file);
            } catch (...) {
                copy.close();
                copy = QSqlDatabase();
                QSqlDatabase::removeDatabase(name);
                throw;
            }
            copy.close();
        }
        QSqlDatabase::removeDatabase(name);
    });
}

} // namespace

QString fileNameFor(const QString &folder, const QDateTime &localNow)
{
    const QDir dir(folder);
    const QString stamp = localNow.toString(QStringLiteral("yyyy-MM-dd HHmmss"));
    QString path = dir.filePath(stamp + FileSuffix);
    for (int n = 2; QFileInfo::exists(path); ++n)
        path = dir.filePath(stamp + u'-' + QString::number(n) + FileSuffix);
    return path;
}

QString writeInto(QSqlDatabase db, const QString &folder)
{
    if (folder.trimmed().isEmpty() || !QDir().mkpath(folder))
        throw BackupError(QStringLiteral("无法创建备份目录：") + folder);
    const QString file = fileNameFor(folder, QDateTime::currentDateTime());
    try {
        if (SqlDialect::of(db).isSqlite())
            copyEmbeddedDatabase(db, file);
        else
            dumpServerDatabase(db, file);
        if (!QFileInfo(file).isFile() || QFileInfo(file).size() == 0)
            throw BackupError(QStringLiteral("备份文件没有写成：") + file);
        QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    } catch (...) {
        QFile::remove(file);
        throw;
    }
    return file;
}

} // namespace DatabaseBackup
