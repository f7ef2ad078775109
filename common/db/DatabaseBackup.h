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
// BackupError or DbError with the reason when it fails; a half-written file is removed. The file
// holds the operators' password hashes like the store itself: it is its owner's alone.
QString writeInto(QSqlDatabase db, const QString &folder);

} // namespace DatabaseBackup
