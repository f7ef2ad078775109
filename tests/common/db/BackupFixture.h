#pragma once

#include "tests/support/TestDatabase.h"

#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <sys/types.h>

// Every table with its row count and a checksum of its rows, whatever their order.
QStringList storeSnapshot(const QSqlDatabase &db);

// Changes the store everywhere a restore must undo: a setting, a whole table emptied, a table added.
void changeEverything(const QSqlDatabase &db);

// The rights of a file, as chmod writes them (0600).
int fileMode(const QString &path);

// A test of backups and restores on both engines, with a folder for the backup files.
class BackupFixture : public DbTest
{
protected:
    void SetUp() override;

    QString backup();

    // Restores `file`, which must be refused with a reason that begins with `said`, the store left as
    // it was and nothing left behind.
    void expectRefused(const QString &file, const QString &said);

    // What a restore of the process `pid` (this one's by default) may leave behind: files beside
    // the store, databases on the server.
    QStringList leftovers(pid_t pid = 0) const;
    // Drops the databases a restore of the process `pid` left on the server.
    void dropLeftovers(pid_t pid) const;
    bool embedded() const { return database().engine() == SqlDialect::Engine::Sqlite; }

    QString backupFolder;

private:
    QTemporaryDir m_folders;
};
