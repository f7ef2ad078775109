#pragma once

#include "ConnectionParts.h"

#include <QSqlDatabase>
#include <QString>
#include <QStringList>

// Opens the shared database the way both programs do at start-up: System.ini beside the
// program, its enciphered four-part connection text, then the embedded file or the server.
namespace StoreConnection {

inline const QString SettingsWrongMessage = QStringLiteral("数据库设置有误！");
inline const QString ConnectFailedMessage = QStringLiteral("服务器连接失败！请确认服务器端是否开启！");
// A password change that could not reach the database.
inline const QString PasswordStoreFailedMessage = QStringLiteral("数据库连接失败！\n\n请确认SQL服务器是否正常启动！");

struct Result
{
    bool ok = false;
    QStringList messages;  // to be shown in this order
    QString outDbConStr;   // the weighbridge connection; empty hides its tool buttons
};

// The embedded database files live here.
QString dataDir(const QString &programDir);
// The files of one embedded database: the file itself, its write-ahead log, its shared memory and
// a rollback journal. Each is readable and writable by its owner only (0600).
inline const QStringList EmbeddedFileSuffixes{QString(), QStringLiteral("-wal"), QStringLiteral("-shm"),
                                              QStringLiteral("-journal")};

// Opens `connectionName` from System.ini in `programDir`. An empty `databaseName` means the
// database of the connection text; a given one replaces it.
Result connectDatabase(const QString &connectionName, const QString &programDir,
                       const QString &databaseName = {});

// Opens `connectionName` from an enciphered connection text of the same form as ConStr (the
// weighbridge's OutConStr), deciphered with the key of System.ini in `programDir`. Sets the error
// text and returns false on failure.
bool openEnciphered(const QString &connectionName, const QString &enciphered, const QString &programDir,
                    QString *error = nullptr);

// Opens a connection from known parts; sets the error text and returns false on failure.
// `createIfMissing` lets the set-up tool create a new embedded file; start-up never does.
bool open(const QString &connectionName, const ConnectionParts &parts, const QString &programDir,
          QString *error = nullptr, bool createIfMissing = false);

// The settings an embedded store's connection runs with (they go when the connection closes):
// write-ahead log, every commit on the disk, a large page cache. Throws DbError.
void applyEmbeddedSettings(QSqlDatabase db);

// Opens again every server connection of the program that no longer answers, so that the next
// action after a lost connection can work once the server is back.
void reopenLost();

// Whether a database part may name an embedded file: a bare file name, never a path.
bool isSafeFileName(const QString &name);

} // namespace StoreConnection
