#include "StoreConnection.h"

#include "PreparedStatement.h"
#include "Sql.h"
#include "SystemIni.h"
#include "common/text/StringCipher.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace StoreConnection {

QString dataDir(const QString &programDir)
{
    return QDir(programDir).filePath(QStringLiteral("data"));
}

bool isSafeFileName(const QString &name)
{
    return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..")
        && !name.contains(u'/') && !name.contains(u'\\') && !name.contains(u':');
}

namespace {

bool fail(QString *error, const QString &text)
{
    if (error)
        *error = text;
    return false;
}

QSqlDatabase addDatabase(const QString &driver, const QString &connectionName)
{
    if (QSqlDatabase::contains(connectionName)) {
        QSqlDatabase existing = QSqlDatabase::database(connectionName, false);
        // Closing finalizes the statements prepared on the connection.
        PreparedStatement::connectionLost(connectionName);
        existing.close();
        if (existing.driverName() == driver)
            return existing;
        existing = QSqlDatabase();
        QSqlDatabase::removeDatabase(connectionName);
    }
    return QSqlDatabase::addDatabase(driver, connectionName);
}

// A new database file, empty (which SQLite takes for an empty database) and its owner's alone
// from the first moment.
bool createPrivateFile(const QString &file)
{
    const QByteArray path = QFile::encodeName(file);
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0)
        return errno == EEXIST;
    const bool ok = ::fchmod(fd, 0600) == 0; // whatever the umask took away
    ::close(fd);
    return ok;
}

// The database holds the shop's books and its operators' password hashes: the file and the
// write-ahead log and shared-memory files beside it are read and written by their owner alone.
// SQLite gives the files it creates the rights of the database file; those left by an older
// store are narrowed here.
void keepPrivate(const QString &file)
{
    for (const QString &suffix : EmbeddedFileSuffixes) {
        const QByteArray path = QFile::encodeName(file + suffix);
        struct stat info {};
        if (::stat(path.constData(), &info) != 0 || (info.st_mode & 07777) == 0600)
            continue;
        if (::chmod(path.constData(), 0600) != 0)
            qWarning("the rights of %s could not be narrowed to its owner: %s", path.constData(), std::strerror(errno));
    }
}

bool openEmbedded(const QString &connectionName, const ConnectionParts &parts, const QString &programDir,
                  QString *error, bool createIfMissing)
{
    if (!parts.options.isEmpty())
        return fail(error, QStringLiteral("内置数据库不接受连接选项：") + parts.options.join(u'&'));
    if (!isSafeFileName(parts.database))
        return fail(error, QStringLiteral("内置数据库必须是文件夹 data 中的一个文件名：") + parts.database);
    const QString file = QDir(dataDir(programDir)).filePath(parts.database);
    if (!QFileInfo::exists(file)) {
        if (!createIfMissing)
            return fail(error, QStringLiteral("找不到数据库文件 ") + file);
        QDir().mkpath(dataDir(programDir));
        if (!createPrivateFile(file))
            return fail(error, QStringLiteral("cannot create the database file ") + file + QStringLiteral(": ")
                                   + QString::fromLocal8Bit(std::strerror(errno)));
    }
    keepPrivate(file);
    QSqlDatabase db = addDatabase(QStringLiteral("QSQLITE"), connectionName);
    db.setDatabaseName(file);
    db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=10000"));
    db.setNumericalPrecisionPolicy(QSql::HighPrecision);
    if (!db.open())
        return fail(error, db.lastError().text());
    try {
        applyEmbeddedSettings(db);
    } catch (const std::exception &e) {
        db.close();
        return fail(error, QString::fromUtf8(e.what()));
    }
    keepPrivate(file);
    return true;
}

bool openServer(const QString &connectionName, const ConnectionParts &parts, QString *error)
{
    QSqlDatabase db = addDatabase(QStringLiteral("QPSQL"), connectionName);
    db.setHostName(parts.host());
    db.setPort(parts.port());
    db.setUserName(parts.user);
    db.setPassword(parts.password);
    db.setDatabaseName(parts.database);
    // A write that waits for another workstation's lock gives up after a while and is reported
    // ("数据库忙"), as SQLite's busy timeout does, instead of freezing the window. The text's own
    // options (sslmode ...) are only those a connection text may carry; one that the program also
    // sets (connect_timeout) takes the text's value, and the session's settings stay the program's.
    const auto textOptions = ConnectionParts::parseOptions(parts.options.join(u' '));
    if (!textOptions)
        return fail(error, QStringLiteral("连接选项不可用：") + parts.options.join(u' '));
    QStringList options;
    for (const QString &own : {QStringLiteral("connect_timeout=10"), QStringLiteral("options='-c lock_timeout=10000'")}) {
        const QString name = own.section(u'=', 0, 0);
        if (!std::any_of(textOptions->cbegin(), textOptions->cend(),
                         [&name](const QString &option) { return option.section(u'=', 0, 0) == name; }))
            options << own;
    }
    db.setConnectOptions((options + *textOptions).join(u';'));
    db.setNumericalPrecisionPolicy(QSql::HighPrecision);
    if (!db.open())
        return fail(error, db.lastError().text());
    return true;
}

} // namespace

void applyEmbeddedSettings(QSqlDatabase db)
{
    Sql::run(db, QStringLiteral("pragma journal_mode=wal"));
    // A settled bill or an audit is told as done only once it survives a power cut: every commit
    // reaches the disk (in WAL mode "normal" may lose the last ones).
    Sql::run(db, QStringLiteral("pragma synchronous=full"));
    // Lists filtered by keyword read whole tables; a larger page cache keeps them in memory.
    Sql::run(db, QStringLiteral("pragma cache_size=-65536"));
}

bool open(const QString &connectionName, const ConnectionParts &parts, const QString &programDir,
          QString *error, bool createIfMissing)
{
    return parts.isEmbedded() ? openEmbedded(connectionName, parts, programDir, error, createIfMissing)
                              : openServer(connectionName, parts, error);
}

void reopenLost()
{
    for (const QString &name : QSqlDatabase::connectionNames()) {
        QSqlDatabase db = QSqlDatabase::database(name, false);
        if (db.driverName() != QLatin1String("QPSQL") || db.databaseName().isEmpty())
            continue;
        // The driver marks a connection closed once it has seen the server go.
        if (db.isOpen() && QSqlQuery(db).exec(QStringLiteral("select 1")))
            continue;
        PreparedStatement::connectionLost(name);
        db.close();
        if (!db.open())
            qWarning("database connection %s could not be opened again: %s", qPrintable(name),
                     qPrintable(db.lastError().text()));
    }
}

bool openEnciphered(const QString &connectionName, const QString &enciphered, const QString &programDir, QString *error)
{
    SystemIni ini(programDir);
    if (!ini.load())
        return fail(error, ini.errorString());
    const auto deciphered = text::DecryptStr(enciphered, ini.cipherKey());
    if (!deciphered)
        return fail(error, SettingsWrongMessage);
    const auto parts = ConnectionParts::fromText(*deciphered);
    if (!parts)
        return fail(error, SettingsWrongMessage);
    return open(connectionName, *parts, programDir, error);
}

Result connectDatabase(const QString &connectionName, const QString &programDir, const QString &databaseName)
{
    Result result;
    SystemIni ini(programDir);
    if (!ini.load()) {
        result.messages << ConnectFailedMessage;
        return result;
    }
    result.outDbConStr = ini.outConStr();

    const auto deciphered = text::DecryptStr(ini.conStr(), ini.cipherKey());
    if (!deciphered) {
        result.messages << ConnectFailedMessage;
        return result;
    }
    auto parts = ConnectionParts::fromText(*deciphered);
    if (!parts) {
        result.messages << SettingsWrongMessage << ConnectFailedMessage;
        return result;
    }
    if (!databaseName.isEmpty())
        parts->database = databaseName;

    QString error;
    if (!open(connectionName, *parts, programDir, &error)) {
        qWarning("database connection failed: %s", qPrintable(error));
        result.messages << ConnectFailedMessage;
        return result;
    }
    result.ok = true;
    return result;
}

} // namespace StoreConnection
