#pragma once

#include "common/db/BackupError.h"

#include <QSqlDatabase>
#include <QString>
#include <memory>

// Puts a backup file of DatabaseBackup back in place of the store, all or nothing. Every check that
// can refuse a restore runs first, before the user is asked and before anything is written: the
// file is read whole without running any of it, and must be a sound backup of this system. Then
// the backup is brought up to this program's schema on a copy (a file beside the store, or a new
// database on the server), and only a sound copy takes the store's place in one step, so the store
// is there under its name at every moment. The program's own connections are closed for the swap
// and opened again on the restored data, under the same names.
namespace DatabaseRestore {

enum class FileKind { Missing, Empty, Embedded, ServerDump, Unknown };

// What the file is, by its first bytes.
FileKind kindOf(const QString &file);

// The sessions of other programs on the connection's server database; this program's own
// connections do not count. 0 on the embedded database.
int otherWorkstations(QSqlDatabase db);

// "还有 N 个工作站连接着数据库，请先退出其它工作站再恢复！"
QString otherWorkstationsMessage(int count);

// A backup file that has passed every check that can refuse a restore over one store: a copy of
// the chosen file, owner-only, the one checked and the one restored. On the embedded database it
// lies beside the store and is removed with this unless the restore put it in the store's place;
// a server backup's copy lies in the temporary folder and is always removed with this.
class CheckedBackup
{
public:
    ~CheckedBackup();
    CheckedBackup(const CheckedBackup &) = delete;
    CheckedBackup &operator=(const CheckedBackup &) = delete;

    // The checked copy: what is restored.
    const QString &file() const { return m_copy; }
    // The schema version of the store the file holds.
    int version() const { return m_version; }

private:
    friend std::unique_ptr<CheckedBackup> check(QSqlDatabase db, const QString &file);
    explicit CheckedBackup(const QString &copy);

    QString m_copy; // the checked copy of the chosen file, removed with this
    int m_version = 0;
};

// Refuses (BackupError with the reason) what cannot be restored over the connection's database: a
// file that is missing, empty, damaged or cut short, of the other engine, no backup of this system
// or of a newer program; the live store itself; a store other workstations or programs still use.
// Runs nothing the file holds and changes nothing of the store.
std::unique_ptr<CheckedBackup> check(QSqlDatabase db, const QString &file);

// Restores the checked backup over the connection's database. Throws BackupError (refused or
// failed, with the reason) or DbError; in both cases the store is as it was and the connections
// work.
void restore(QSqlDatabase db, const CheckedBackup &checked);

// check, then restore.
void restoreFrom(QSqlDatabase db, const QString &file);

} // namespace DatabaseRestore
