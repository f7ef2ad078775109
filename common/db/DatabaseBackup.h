#pragma once

#include "BackupError.h"

#include <QDateTime>
#include <QSqlDatabase>
#include <QString>

// Backup files of the whole store, one file per backup, made by the engine's own means: a copy of
// the embedded database file, or a custom-format dump of the PostgreSQL database. Paths are
// handed to the engine as bound values or program arguments, never as SQL or shell text.
namespace DatabaseBackup {

inline const QString FileSuffix = QStringLiteral(".Dat");

// The file a backup taken at `localNow` gets in `folder`: the local date and time as
// "yyyy-MM-dd HHmmss" and ".Dat". When that file exists already (two backups in one second), the
// name gets "-2", "-3", ... before ".Dat", so no backup ever overwrites another.
QString fileNameFor(const QString &folder, const QDateTime &localNow);

// Writes one backup of the connection's database into `folder` (created when missing) and returns
// the file's path. The copy runs while the calling thread keeps handling its events. Throws
// BackupError or DbError with the reason when it fails. The file holds the operators' password
// hashes like the store itself: it is its owner's alone from its first byte. It is written under
// a hidden name (".unfinished-backup-…") and takes the backup's name only once it is complete, so
// a backup cut off, even by the program's death, never looks like one; a failed one is removed.
QString writeInto(QSqlDatabase db, const QString &folder);

// The embedded database opens no file whose path is longer than this many bytes (SQLite's limit,
// less the room its rollback journal's name needs).
constexpr int EmbeddedPathLimit = 504;

// Copies the embedded database file `source`, opened read-only, into `target` (an empty file that
// exists) through SQLite's online backup: one consistent copy of what is committed, the commits
// still in the file's write-ahead log included. Throws BackupError.
void copyEmbeddedFile(const QString &source, const QString &target);

} // namespace DatabaseBackup
