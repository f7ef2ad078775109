/*
 * Builds the libpq environment for PostgreSQL's client tools and runs one tool to its end. On the
 * main thread an event loop waits while user input is held back; on any other thread the call
 * blocks. A tool that fails to start, crashes or exits non-zero becomes a BackupError carrying its
 * error output.
 */
#include "ServerTools.h"

#include "BackupError.h"
#include "StopPoint.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QProcess>
#include <QThread>
#include <csignal>
#include <sys/prctl.h>
#include <unistd.h>

namespace ServerTools {

QProcessEnvironment environmentFor(const QSqlDatabase &db, const QString &database)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("PGHOST"), db.hostName());
    // QSqlDatabase reports an unset port as -1, and libpq's usual port 5432 is given in its place.
    env.insert(QStringLiteral("PGPORT"), QString::number(db.port() > 0 ? db.port() : 5432));
    env.insert(QStringLiteral("PGUSER"), db.userName());
    env.insert(QStringLiteral("PGDATABASE"), database.isEmpty() ? db.databaseName() : database);
    // Removed first, so an inherited password never reaches the tool when the connection has none.
    env.remove(QStringLiteral("PGPASSWORD"));
    if (!db.password().isEmpty())
        env.insert(QStringLiteral("PGPASSWORD"), db.password());
    // A service file or connection string of the user's environment must not redirect the tool.
    env.remove(QStringLiteral("PGSERVICE"));
    return env;
}

QByteArray run(const QString &program, const QStringList &arguments, const QProcessEnvironment &environment,
               const char *startedStep)
{
    QProcess process;
    process.setProcessEnvironment(environment);
    // Killed with the thread that started it, which waits here for it to end: with the program.
    process.setChildProcessModifier([parent = ::getpid()] {
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (::getppid() != parent) // the program died before the tool could be told
            ::_exit(127);
    });
    process.setProcessChannelMode(QProcess::SeparateChannels);
    process.setStandardInputFile(QProcess::nullDevice());
    const bool onMainThread =
        QCoreApplication::instance() && QThread::currentThread() == QCoreApplication::instance()->thread();
    QEventLoop loop;
    if (onMainThread) {
        QObject::connect(&process, &QProcess::finished, &loop, &QEventLoop::quit);
        // Only FailedToStart needs its own quit here; a started process that crashes still emits
        // finished.
        QObject::connect(&process, &QProcess::errorOccurred, &loop, [&loop](QProcess::ProcessError error) {
            if (error == QProcess::FailedToStart)
                loop.quit();
        });
    }
    process.start(program, arguments);
    // waitForStarted waits up to its default 30 seconds.
    if (!process.waitForStarted())
        throw BackupError(program + QStringLiteral(" 无法启动，请确认已安装 PostgreSQL 客户端（postgresql-client）！"));
    if (startedStep)
        StopPoint::reached(startedStep);
    if (onMainThread) {
        // A tool that has already ended has already signalled finished, and a loop started now
        // would never quit.
        if (process.state() != QProcess::NotRunning)
            loop.exec(QEventLoop::ExcludeUserInputEvents);
    } else {
        process.waitForFinished(-1);
    }
    // Read before the checks so that every error message can carry it, decoded in the local 8-bit
    // encoding.
    const QString said = QString::fromLocal8Bit(process.readAllStandardError()).trimmed();
    if (process.exitStatus() != QProcess::NormalExit)
        throw BackupError(program + QStringLiteral(" 异常终止") + (said.isEmpty() ? QString() : QStringLiteral("：") + said));
    // A message that already starts with "program:" is kept as it is, so the name is not doubled.
    // With no error output, QProcess's own errorString is used.
    if (process.exitCode() != 0)
        throw BackupError(said.startsWith(program + u':') ? said
                                                           : program + QStringLiteral(": ") + (said.isEmpty() ? process.errorString() : said));
    return process.readAllStandardOutput();
}

} // namespace ServerTools
