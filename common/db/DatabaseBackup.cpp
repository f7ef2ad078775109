#include "DatabaseBackup.h"

#include "DbError.h"
#include "Sql.h"
#include "SqlDialect.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>

namespace DatabaseBackup {

namespace {

// The dump tool learns where the database is from libpq's environment, where a name is only ever a
// name: given as an argument, a database name holding "=" would be read as a connection string.
QProcessEnvironment serverEnvironment(const QSqlDatabase &db)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("PGHOST"), db.hostName());
    env.insert(QStringLiteral("PGPORT"), QString::number(db.port() > 0 ? db.port() : 5432));
    env.insert(QStringLiteral("PGUSER"), db.userName());
    env.insert(QStringLiteral("PGDATABASE"), db.databaseName());
    if (!db.password().isEmpty())
        env.insert(QStringLiteral("PGPASSWORD"), db.password());
    return env;
}

void dumpServerDatabase(const QSqlDatabase &db, const QString &file)
{
    QProcess dump;
    dump.setProcessEnvironment(serverEnvironment(db));
    dump.start(QStringLiteral("pg_dump"), {QStringLiteral("--format=custom"), QStringLiteral("--no-owner"),
                                           QStringLiteral("--file"), file});
    if (!dump.waitForStarted())
        throw DbError(QStringLiteral("备份程序 pg_dump 无法启动，请确认已安装 PostgreSQL 客户端！"));
    dump.waitForFinished(-1);
    if (dump.exitStatus() != QProcess::NormalExit || dump.exitCode() != 0)
        throw DbError(QStringLiteral("pg_dump: ") + QString::fromLocal8Bit(dump.readAllStandardError()).trimmed());
}

void copyEmbeddedDatabase(const QSqlDatabase &db, const QString &file)
{
    Sql::exec(db, QStringLiteral("vacuum into ?"), {file});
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
    if (!QDir().mkpath(folder))
        throw DbError(QStringLiteral("无法创建备份目录：") + folder);
    const QString file = fileNameFor(folder, QDateTime::currentDateTime());
    try {
        if (SqlDialect::of(db).isSqlite())
            copyEmbeddedDatabase(db, file);
        else
            dumpServerDatabase(db, file);
    } catch (...) {
        QFile::remove(file);
        throw;
    }
    return file;
}

} // namespace DatabaseBackup
