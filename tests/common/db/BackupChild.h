#pragma once

#include "tests/support/TestDatabase.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <sys/types.h>

// backup_step_child run on a test's store as a process of its own (see BackupStepChild.cpp): a
// program that backs up, restores or holds the store, which a test can stop at a named step and
// kill there with SIGKILL, as a power cut or the task manager would.
class BackupChild
{
public:
    // Starts the child with `action` ("backup <folder>", "restore <file>", "hold"); it stops itself
    // at `stopAt` when that is given.
    BackupChild(const TestDatabase &database, const QStringList &action, const QString &stopAt = {});
    // Kills the child when it still runs.
    ~BackupChild();
    BackupChild(const BackupChild &) = delete;
    BackupChild &operator=(const BackupChild &) = delete;

    pid_t pid() const { return m_pid; }
    bool started() const { return m_pid > 0; }
    // Waits until the child has stopped at its step (true) or has ended (false).
    bool waitUntilStopped();
    // Waits until the child has said `line` on its output (true) or has ended (false).
    bool waitUntilSaid(const QString &line);
    // The programs the child has started and that still run (pg_dump, pg_restore).
    QList<pid_t> programsStarted() const;
    // SIGKILL, and the child reaped.
    void kill();
    // Ends its input and waits for it to end; its exit code, -1 when killed.
    int finish();
    // What it wrote on its output and its error output.
    QString said() const;

    // Waits until the process has ended (or is a zombie); false after a minute.
    static bool waitUntilGone(pid_t pid);

private:
    int reap(int options);

    QTemporaryDir m_dir;
    pid_t m_pid = -1;
    int m_input = -1;
    bool m_reaped = false;
    int m_status = 0;
};
