#include "DatabaseBackup.h"

#include "OffThread.h"
#include "ServerTools.h"
#include "Sql.h"
#include "SqlDialect.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <QThread>

namespace DatabaseBackup {

namespace {

void dumpServerDatabase(const QSqlDatabase &db, const QString &file)
{
    ServerTools::run(QStringLiteral("pg_dump"),
                     {QStringLiteral("--format=custom"), QStringLiteral("--no-owner"), QStringLiteral("--file"), file},
                     ServerTools::environmentFor(db));
}

// On a connection of its own, so that the copy may run on another thread; it sees what the store
// connection has committed.
void copyEmbeddedDatabase(const QSqlDatabase &db, const QString &file)
{
    const QString store = db.connectionName();
    runOffThread([&store, &file] {
        const QString name = QStringLiteral("backup_%1").arg(quintptr(QThread::currentThreadId()), 0, 16);
        {
            QSqlDatabase copy = QSqlDatabase::cloneDatabase(store, name);
            if (!copy.open())
                throw BackupError(QStringLiteral("无法打开数据库：") + copy.lastError().text());
            try {
                Sql::exec(copy, QStringLiteral("vacuum into ?"), {file});
            } catch (...) {
                copy.close();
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
