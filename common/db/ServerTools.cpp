#include "ServerTools.h"

#include "BackupError.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QProcess>
#include <QThread>

namespace ServerTools {

QProcessEnvironment environmentFor(const QSqlDatabase &db, const QString &database)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("PGHOST"), db.hostName());
    env.insert(QStringLiteral("PGPORT"), QString::number(db.port() > 0 ? db.port() : 5432));
    env.insert(QStringLiteral("PGUSER"), db.userName());
    env.insert(QStringLiteral("PGDATABASE"), database.isEmpty() ? db.databaseName() : database);
    env.remove(QStringLiteral("PGPASSWORD"));
    if (!db.password().isEmpty())
        env.insert(QStringLiteral("PGPASSWORD"), db.password());
    // A service file or connection string of the user's environment must not redirect the tool.
    env.remove(QStringLiteral("PGSERVICE"));
    return env;
}

void run(const QString &program, const QStringList &arguments, const QProcessEnvironment &environment)
{
    QProcess process;
    process.setProcessEnvironment(environment);
    process.setProcessChannelMode(QProcess::SeparateChannels);
    process.setStandardInputFile(QProcess::nullDevice());
    const bool onMainThread =
        QCoreApplication::instance() && QThread::currentThread() == QCoreApplication::instance()->thread();
    QEventLoop loop;
    if (onMainThread) {
        QObject::connect(&process, &QProcess::finished, &loop, &QEventLoop::quit);
        QObject::connect(&process, &QProcess::errorOccurred, &loop, [&loop](QProcess::ProcessError error) {
            if (error == QProcess::FailedToStart)
                loop.quit();
        });
    }
    process.start(program, arguments);
    if (!process.waitForStarted())
        throw BackupError(program + QStringLiteral(" 无法启动，请确认已安装 PostgreSQL 客户端（postgresql-client）！"));
    if (onMainThread) {
        if (process.state() != QProcess::NotRunning)
            loop.exec(QEventLoop::ExcludeUserInputEvents);
    } else {
        process.waitForFinished(-1);
    }
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        const QString said = QString::fromLocal8Bit(process.readAllStandardError()).trimmed();
        throw BackupError(program + QStringLiteral(": ") + (said.isEmpty() ? process.errorString() : said));
    }
}

} // namespace ServerTools
