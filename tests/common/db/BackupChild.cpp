/*
 * Runs backup_step_child as a separate process and watches it from the test. The constructor
 * starts it with posix_spawn; its input is a pipe this object holds, and its output and error
 * output are appended to a "said" file in a temporary folder. reap records the exit status once
 * the child has exited or been killed, and every wait and kill goes through it. programsStarted
 * and waitUntilGone read /proc to follow the tools the child starts.
 */
#include "BackupChild.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QThread>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char **environ;

namespace {

// The state letter and the parent of a process, from /proc/<pid>/stat ("pid (name) S ppid ...").
bool processState(pid_t pid, char *state, pid_t *parent)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return false;
    const QByteArray text = stat.readAll();
    // Fields are taken from after the last ") " so that spaces or parentheses in the name cannot
    // shift them: "123 (a b) S 1 ..." gives "S" and "1".
    const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
    if (fields.size() < 2)
        return false;
    *state = fields[0].isEmpty() ? '?' : fields[0][0];
    *parent = fields[1].toInt();
    return true;
}

} // namespace

BackupChild::BackupChild(const TestDatabase &database, const QStringList &action, const QString &stopAt)
{
    const QString program = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("backup_step_child"));
    const ConnectionParts &parts = database.parts();
    // The child's arguments, in order: server, user, database and program folder, then the words
    // of the action.
    QList<QByteArray> args{QFile::encodeName(program), parts.server.toUtf8(), parts.user.toUtf8(), parts.database.toUtf8(),
                           QFile::encodeName(database.programDir())};
    for (const QString &a : action)
        args << a.toUtf8();
    std::vector<char *> argv;
    for (QByteArray &a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);

    QList<QByteArray> env;
    // Any inherited stop step is dropped, so the child stops only at `stopAt` when one is given.
    for (char **e = environ; *e; ++e) {
        if (!QByteArray(*e).startsWith("VANTORY_STOP_AT="))
            env << QByteArray(*e);
    }
    env << "VANTORY_DB_PASSWORD=" + parts.password.toUtf8();
    if (!stopAt.isEmpty())
        env << "VANTORY_STOP_AT=" + stopAt.toUtf8();
    std::vector<char *> envp;
    for (QByteArray &e : env)
        envp.push_back(e.data());
    envp.push_back(nullptr);

    // On failure nothing is spawned, m_pid stays -1 and started() is false.
    int input[2];
    if (::pipe2(input, O_CLOEXEC) != 0)
        return;
    const QByteArray out = QFile::encodeName(m_dir.filePath(QStringLiteral("said")));
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    // dup2 clears close-on-exec on fd 0, so only the read end survives into the child as its
    // input.
    posix_spawn_file_actions_adddup2(&files, input[0], 0);
    posix_spawn_file_actions_addopen(&files, 1, out.constData(), O_WRONLY | O_CREAT | O_APPEND, 0600);
    posix_spawn_file_actions_adddup2(&files, 1, 2);
    if (::posix_spawn(&m_pid, argv[0], &files, nullptr, argv.data(), envp.data()) != 0)
        m_pid = -1;
    posix_spawn_file_actions_destroy(&files);
    ::close(input[0]);
    m_input = input[1];
}

BackupChild::~BackupChild()
{
    if (started() && !m_reaped)
        kill();
    if (m_input >= 0)
        ::close(m_input);
}

int BackupChild::reap(int options)
{
    int status = 0;
    pid_t done;
    // Retried on EINTR; a stop status is returned without marking the child reaped, so it can
    // still be waited for or killed later.
    while ((done = ::waitpid(m_pid, &status, options)) < 0 && errno == EINTR) {
    }
    if (done == m_pid && (WIFEXITED(status) || WIFSIGNALED(status))) {
        m_reaped = true;
        m_status = status;
    }
    return status;
}

bool BackupChild::waitUntilStopped()
{
    if (!started() || m_reaped)
        return false;
    return WIFSTOPPED(reap(WUNTRACED));
}

bool BackupChild::waitUntilSaid(const QString &line)
{
    // Polls the output file every 10 ms for up to a minute and matches whole lines only;
    // reap(WNOHANG) ends the loop once the child has ended.
    const QDeadlineTimer patience(60000);
    while (started() && !m_reaped && !patience.hasExpired()) {
        if (said().split(u'\n').contains(line))
            return true;
        reap(WNOHANG);
        QThread::msleep(10);
    }
    return false;
}

QList<pid_t> BackupChild::programsStarted() const
{
    QList<pid_t> found;
    for (const QString &name : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        bool number = false;
        const pid_t pid = name.toInt(&number);
        char state = 0;
        pid_t parent = 0;
        // Zombies have already ended, so only running children of the child count.
        if (number && processState(pid, &state, &parent) && parent == m_pid && state != 'Z')
            found << pid;
    }
    return found;
}

void BackupChild::kill()
{
    if (!started() || m_reaped)
        return;
    ::kill(m_pid, SIGKILL);
    reap(0);
}

int BackupChild::finish()
{
    if (m_input >= 0) {
        ::close(m_input);
        m_input = -1;
    }
    if (!started())
        return -1;
    if (!m_reaped)
        reap(0);
    // A child killed by a signal has no exit code, so it gives -1.
    return WIFEXITED(m_status) ? WEXITSTATUS(m_status) : -1;
}

QString BackupChild::said() const
{
    QFile file(m_dir.filePath(QStringLiteral("said")));
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

bool BackupChild::waitUntilGone(pid_t pid)
{
    const QDeadlineTimer patience(60000);
    char state = 0;
    pid_t parent = 0;
    // A false processState means the /proc entry is gone, so the process has ended.
    while (processState(pid, &state, &parent) && state != 'Z') {
        if (patience.hasExpired())
            return false;
        QThread::msleep(10);
    }
    return true;
}
