#include "DatabaseBackup.h"

#include "OffThread.h"
#include "ServerTools.h"
#include "SqlDialect.h"
#include "StopPoint.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlDriver>
#include <QTemporaryFile>
#include <QThread>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

namespace DatabaseBackup {

namespace {

// How many pages the embedded copy takes before the rest: a step where the copy is under way.
constexpr int FirstPages = 64;
// A hidden name that no backup ever bears; its six X are made unique when the file is created.
const QString UnfinishedName = QStringLiteral(".unfinished-backup-XXXXXX");

void dumpServerDatabase(const QSqlDatabase &db, const QString &file)
{
    ServerTools::run(QStringLiteral("pg_dump"),
                     {QStringLiteral("--format=custom"), QStringLiteral("--no-owner"), QStringLiteral("--file"), file},
                     ServerTools::environmentFor(db), "backup-dumping");
}

int stepPast(sqlite3_backup *copy, int pages)
{
    int rc;
    while ((rc = sqlite3_backup_step(copy, pages)) == SQLITE_BUSY || rc == SQLITE_LOCKED)
        sqlite3_sleep(50);
    return rc;
}

// SQLite's online backup copies the pages as they are: a consistent copy of what is committed, as
// fast as the file system allows (VACUUM INTO rebuilds every table and index and takes half as long
// again). After the first pages the rest is copied in one read transaction. `target` exists already,
// with its owner's rights, which the files SQLite makes beside it take.
void backUpPages(sqlite3 *source, const QString &target, const char *copyingStep)
{
    sqlite3 *copyTo = nullptr;
    int rc = sqlite3_open_v2(QFile::encodeName(target).constData(), &copyTo, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOFOLLOW,
                             nullptr);
    if (rc == SQLITE_OK) {
        if (sqlite3_backup *copy = sqlite3_backup_init(copyTo, "main", source, "main")) {
            rc = stepPast(copy, FirstPages);
            if (rc == SQLITE_OK || rc == SQLITE_DONE) {
                StopPoint::reached(copyingStep);
                if (rc == SQLITE_OK)
                    stepPast(copy, -1);
            }
            sqlite3_backup_finish(copy);
        }
        rc = sqlite3_errcode(copyTo);
    }
    const QString reason = copyTo ? QString::fromUtf8(sqlite3_errmsg(copyTo)) : QString();
    sqlite3_close(copyTo);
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
                backUpPages(*static_cast<sqlite3 *const *>(handle.constData()), file, "backup-copying");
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

// Gives the finished file a name no other file has, without ever replacing one: true when done,
// false when `to` exists.
bool renameNew(const QString &from, const QString &to)
{
    const QByteArray source = QFile::encodeName(from);
    const QByteArray target = QFile::encodeName(to);
    int rc = ::renameat2(AT_FDCWD, source.constData(), AT_FDCWD, target.constData(), RENAME_NOREPLACE);
    if (rc != 0 && (errno == EINVAL || errno == ENOSYS)) {
        // A file system that cannot: the file gets its second name, then loses the first.
        rc = ::link(source.constData(), target.constData());
        if (rc == 0)
            ::unlink(source.constData());
    }
    if (rc == 0)
        return true;
    if (errno == EEXIST)
        return false;
    throw BackupError(QStringLiteral("备份文件无法命名：") + to + QStringLiteral("（") + QString::fromLocal8Bit(std::strerror(errno))
                      + QStringLiteral("）"));
}

QString nameFinished(const QString &unfinished, const QString &folder, const QDateTime &startedAt)
{
    for (;;) {
        const QString file = fileNameFor(folder, startedAt);
        if (renameNew(unfinished, file))
            return file;
    }
}

} // namespace

QString fileNameFor(const QString &folder, const QDateTime &localNow)
{
    const QDir dir(folder);
    const QString stamp = localNow.toString(QStringLiteral("yyyy-MM-dd HHmmss"));
    QString path = dir.filePath(stamp + FileSuffix);
    // A link whose target is gone holds its name as well as any file does.
    const auto taken = [](const QString &name) {
        const QFileInfo info(name);
        return info.exists() || info.isSymLink();
    };
    for (int n = 2; taken(path); ++n)
        path = dir.filePath(stamp + u'-' + QString::number(n) + FileSuffix);
    return path;
}

QString writeInto(QSqlDatabase db, const QString &folder)
{
    const QDateTime startedAt = QDateTime::currentDateTime();
    if (folder.trimmed().isEmpty() || !QDir().mkpath(folder))
        throw BackupError(QStringLiteral("无法创建备份目录：") + folder);
    const bool embedded = SqlDialect::of(db).isSqlite();
    const QString place = QFileInfo(folder).canonicalFilePath();
    if (embedded && QFile::encodeName(QDir(place).filePath(UnfinishedName)).size() > EmbeddedPathLimit)
        throw BackupError(QStringLiteral("备份目录的路径太长，内置数据库无法在其中写入备份，请选择路径较短的目录！"));

    QTemporaryFile unfinished(QDir(place).filePath(UnfinishedName)); // created readable by its owner only
    if (!unfinished.open())
        throw BackupError(QStringLiteral("无法在备份目录中写入文件：") + folder + QStringLiteral("（") + unfinished.errorString()
                          + QStringLiteral("）"));
    unfinished.close(); // the engine writes it, through a handle of its own
    const QString written = unfinished.fileName();
    StopPoint::reached("backup-file-created");
    if (embedded)
        copyEmbeddedDatabase(db, written);
    else
        dumpServerDatabase(db, written);
    if (QFileInfo(written).size() == 0)
        throw BackupError(QStringLiteral("备份文件没有写成：") + written);
    StopPoint::reached("backup-written");
    const QString file = nameFinished(written, QDir(folder).path(), startedAt);
    unfinished.setAutoRemove(false);
    StopPoint::reached("backup-named");
    return file;
}

void copyEmbeddedFile(const QString &source, const QString &target)
{
    if (QFile::encodeName(source).size() > EmbeddedPathLimit)
        throw BackupError(QStringLiteral("备份文件的路径太长，内置数据库无法打开，请把它移到路径较短的目录中再恢复！"));
    sqlite3 *from = nullptr;
    const int rc = sqlite3_open_v2(QFile::encodeName(source).constData(), &from, SQLITE_OPEN_READONLY, nullptr);
    const QString reason = from ? QString::fromUtf8(sqlite3_errmsg(from)) : QString();
    try {
        if (rc != SQLITE_OK)
            throw BackupError(QStringLiteral("无法打开备份文件：") + reason);
        backUpPages(from, target, "restore-copying");
    } catch (...) {
        sqlite3_close(from);
        throw;
    }
    sqlite3_close(from);
}

} // namespace DatabaseBackup
