#pragma once

#include "common/db/BackupError.h"

#include <QSqlDatabase>
#include <QString>

// Puts a backup file of DatabaseBackup back in place of the store, all or nothing: the file is
// checked and brought up to this program's schema on a copy first (a temporary file, or a new
// database on the server), and only a sound copy takes the store's place. The program's own
// connections are closed for the swap and opened again on the restored data, under the same names.
namespace DatabaseRestore {

enum class FileKind { Missing, Empty, Embedded, ServerDump, Unknown };

// What the file is, by its first bytes.
FileKind kindOf(const QString &file);

// Refuses (BackupError with the reason) a file that this connection's engine cannot restore:
// missing, empty, made by the other engine, or no backup at all. Touches nothing.
void checkFile(const QSqlDatabase &db, const QString &file);

// The sessions of other programs on the connection's server database; this program's own
// connections do not count. 0 on the embedded database.
int otherWorkstations(QSqlDatabase db);

// "还有 N 个工作站连接着数据库，请先退出其它工作站再恢复！"
QString otherWorkstationsMessage(int count);

// checkFile, and refuses while other workstations are connected: what can be told before the
// user is asked and before anything is done.
void checkCanRestore(QSqlDatabase db, const QString &file);

// Restores the file over the connection's database. Throws BackupError (refused or failed, with
// the reason) or DbError; in both cases the store is as it was and the connections work.
void restoreFrom(QSqlDatabase db, const QString &file);

} // namespace DatabaseRestore
