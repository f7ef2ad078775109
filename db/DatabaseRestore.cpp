#include "DatabaseRestore.h"

#include "StoreSchema.h"
#include "common/db/DbError.h"
#include "common/db/OffThread.h"
#include "common/db/ProgramConnections.h"
#include "common/db/ServerTools.h"
#include "common/db/Sql.h"
#include "common/db/SqlDialect.h"
#include "common/db/StoreConnection.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QSqlError>
#include <QSqlQuery>
#include <QThread>
#include <QUrl>
#include <cstdio>
#include <exception>
#include <functional>
#include <thread>

namespace DatabaseRestore {

namespace {

const QByteArray EmbeddedMagic("SQLite format 3\0", 16);
const QByteArray DumpMagic("PGDMP");
// How long the sessions of connections this program let go of may take to end at the server, in ms.
constexpr int ReleasedSessionsEnd = 1000;

[[noreturn]] void refuse(const QString &reason)
{
    throw BackupError(reason);
}

QString damaged(const QString &detail)
{
    return QStringLiteral("备份文件已损坏，无法恢复！") + (detail.isEmpty() ? QString() : u'\n' + detail);
}

// The restored data must be this system's store, of a version this program can work with.
int checkedVersion(QSqlDatabase restored)
{
    int version = 0;
    try {
        version = StoreSchema::installedVersion(restored);
    } catch (const std::exception &e) {
        refuse(damaged(QString::fromUtf8(e.what())));
    }
    if (version <= 0)
        refuse(QStringLiteral("该文件不是本系统的数据备份，无法恢复！"));
    if (version > StoreSchema::CurrentVersion)
        refuse(QStringLiteral("备份数据的版本（%1）比本程序（%2）新，请先升级程序再恢复！")
                   .arg(version)
                   .arg(StoreSchema::CurrentVersion));
    return version;
}

// An older store is brought up to date on the copy before it goes live.
void checkSchema(QSqlDatabase copy)
{
    if (checkedVersion(copy) < StoreSchema::CurrentVersion)
        StoreSchema::upgrade(copy, {});
}

QString threadConnectionName(const char *stem)
{
    return QStringLiteral("%1_%2").arg(QLatin1String(stem)).arg(quintptr(QThread::currentThreadId()), 0, 16);
}

// ---- the embedded database ----

void removeEmbeddedFiles(const QString &file)
{
    for (const QString &suffix : StoreConnection::EmbeddedFileSuffixes)
        QFile::remove(file + suffix);
}

// The checked copy beside the store, so that the swap is one rename on one file system.
class EmbeddedCopy
{
public:
    explicit EmbeddedCopy(const QString &store)
        : m_path(QFileInfo(store).dir().filePath(u'.' + QFileInfo(store).fileName() + QStringLiteral(".restore")))
    {
        removeEmbeddedFiles(m_path); // left by a restore that was cut off
    }
    ~EmbeddedCopy() { removeEmbeddedFiles(m_path); }
    EmbeddedCopy(const EmbeddedCopy &) = delete;
    EmbeddedCopy &operator=(const EmbeddedCopy &) = delete;

    const QString &path() const { return m_path; }

private:
    QString m_path;
};

// Runs `work` on an embedded database file through a connection of this thread's own.
void onEmbeddedFile(const QString &path, const QString &options, const std::function<void(QSqlDatabase)> &work)
{
    const QString name = threadConnectionName("restore_check");
    {
        QSqlDatabase file = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        file.setDatabaseName(path);
        file.setConnectOptions(options);
        file.setNumericalPrecisionPolicy(QSql::HighPrecision);
        try {
            if (!file.open())
                refuse(damaged(file.lastError().text()));
            work(file);
        } catch (...) {
            file.close();
            file = QSqlDatabase();
            QSqlDatabase::removeDatabase(name);
            throw;
        }
        file.close();
    }
    QSqlDatabase::removeDatabase(name);
}

// Checks the chosen file where it is, opened as a file nobody writes to, so that it stays exactly
// as it was: every page and row read (quick_check: integrity_check's further match of each index
// entry to its row takes ten times as long as the copy) and the schema version. Returns that.
int checkEmbeddedFile(const QString &file)
{
    int version = 0;
    const QString uri = QUrl::fromLocalFile(file).toString(QUrl::FullyEncoded) + QStringLiteral("?immutable=1");
    onEmbeddedFile(uri, QStringLiteral("QSQLITE_OPEN_URI;QSQLITE_OPEN_READONLY"), [&version](QSqlDatabase db) {
        QSqlQuery check(db);
        if (!check.exec(QStringLiteral("pragma quick_check")))
            refuse(damaged(check.lastError().text()));
        const QString verdict = check.next() ? check.value(0).toString() : QString();
        check.finish();
        if (verdict != QLatin1String("ok"))
            refuse(damaged(verdict));
        version = checkedVersion(db);
    });
    return version;
}

// The checked copy beside the store: the file is copied while it is checked (the check reads the
// whole file, as the copy does), and an older store is brought up to date on the copy.
void prepareEmbeddedCopy(const QString &file, const QString &copy)
{
    std::exception_ptr checkFailed;
    int version = 0;
    std::thread checking([&] {
        try {
            version = checkEmbeddedFile(file);
        } catch (...) {
            checkFailed = std::current_exception();
        }
    });
    const bool copied = QFile::copy(file, copy);
    checking.join();
    if (checkFailed)
        std::rethrow_exception(checkFailed);
    if (!copied)
        refuse(QStringLiteral("无法复制备份文件到数据目录：") + QFileInfo(copy).path());
    QFile::setPermissions(copy, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    if (version < StoreSchema::CurrentVersion)
        onEmbeddedFile(copy, {}, [](QSqlDatabase db) { StoreSchema::upgrade(db, {}); });
}

void restoreEmbedded(QSqlDatabase db, const QString &file)
{
    const QString store = QFileInfo(db.databaseName()).canonicalFilePath();
    if (store.isEmpty())
        refuse(QStringLiteral("找不到当前的数据库文件！"));
    const EmbeddedCopy copy(store);
    runOffThread([&copy, &file] { prepareEmbeddedCopy(file, copy.path()); });

    const QStringList names = ProgramConnections::closeAll(db);
    // The last connection to close folds the write-ahead log into the file and removes it: a log
    // still there belongs to another program that has the store open.
    if (QFileInfo::exists(store + QStringLiteral("-wal"))) {
        ProgramConnections::reopen(names);
        refuse(QStringLiteral("数据库正被其它程序使用，请先退出其它程序再恢复！"));
    }
    if (std::rename(QFile::encodeName(copy.path()).constData(), QFile::encodeName(store).constData()) != 0) {
        ProgramConnections::reopen(names);
        refuse(QStringLiteral("无法替换数据库文件：") + store);
    }
    for (const QString &suffix : StoreConnection::EmbeddedFileSuffixes) {
        if (!suffix.isEmpty())
            QFile::remove(store + suffix);
    }
    const QStringList failed = ProgramConnections::reopen(names);
    if (!failed.isEmpty())
        refuse(QStringLiteral("数据已恢复，但无法重新连接数据库，请重新启动程序！"));
    // A connection's settings go with it when it closes, and the restored file comes in the
    // rollback journal mode of a copy: the store's own settings are made again.
    for (const QString &name : names) {
        QSqlDatabase again = QSqlDatabase::database(name, false);
        Sql::run(again, QStringLiteral("pragma journal_mode=wal"));
        Sql::run(again, QStringLiteral("pragma synchronous=full"));
        Sql::run(again, QStringLiteral("pragma cache_size=-65536"));
    }
}

// ---- the server database ----

// An identifier in double quotes with its own quotes doubled: a name, never SQL. (The driver's
// escapeIdentifier leaves a name alone that already starts and ends with a quote and splits one at
// its dots.)
QString quoted(const QString &name)
{
    QString inner = name;
    inner.replace(u'"', QStringLiteral("\"\""));
    return u'"' + inner + u'"';
}

// A text of the server's own catalogue as a string constant (CREATE DATABASE takes no bound values);
// the server keeps standard_conforming_strings, so doubling the quotes is all it takes.
QString literal(const QString &text)
{
    QString inner = text;
    inner.replace(u'\'', QStringLiteral("''"));
    return u'\'' + inner + u'\'';
}

// A connection to another database of the same server with the same login.
class ServerConnection
{
public:
    ServerConnection(const QSqlDatabase &like, const QString &database)
        : m_name(QStringLiteral("restore_%1_%2").arg(database).arg(quintptr(this), 0, 16))
    {
        QString error;
        {
            QSqlDatabase db = QSqlDatabase::cloneDatabase(like, m_name);
            db.setDatabaseName(database);
            if (db.open())
                return;
            error = db.lastError().text();
        }
        QSqlDatabase::removeDatabase(m_name);
        refuse(QStringLiteral("无法连接数据库 ") + database + QStringLiteral("：") + error);
    }
    ~ServerConnection()
    {
        QSqlDatabase::database(m_name, false).close();
        QSqlDatabase::removeDatabase(m_name);
    }
    ServerConnection(const ServerConnection &) = delete;
    ServerConnection &operator=(const ServerConnection &) = delete;

    QSqlDatabase db() const { return QSqlDatabase::database(m_name, false); }

private:
    QString m_name;
};

QSet<int> ownSessions(const QSqlDatabase &db)
{
    QSet<int> pids;
    for (const QString &name : ProgramConnections::sameDatabase(db)) {
        QSqlDatabase own = QSqlDatabase::database(name, false);
        if (own.isOpen())
            pids << Sql::scalar(own, QStringLiteral("select pg_backend_pid()")).toInt();
    }
    return pids;
}

// The sessions on the database but those in `except`. A connection this program has just let go
// of ends at the server a moment after it closes: given patience, the sessions are counted again
// until none is left or the patience runs out. Another workstation's session stays.
int sessionsOn(QSqlDatabase on, const QString &database, const QSet<int> &except,
               QDeadlineTimer patience = QDeadlineTimer(0))
{
    QSqlQuery query(on);
    query.prepare(QStringLiteral("select pid from pg_stat_activity where datname = ? and backend_type = 'client backend'"));
    query.addBindValue(database);
    for (;;) {
        if (!query.exec())
            throw DbError(QStringLiteral("pg_stat_activity"), query.lastError());
        int count = 0;
        while (query.next()) {
            if (!except.contains(query.value(0).toInt()))
                ++count;
        }
        if (count == 0 || patience.hasExpired())
            return count;
        QThread::msleep(20);
    }
}

// The restored copy, dropped again unless it took the store's place.
class NewServerDatabase
{
public:
    // Made with the encoding and the locale of `like`, whatever the server's template has: the
    // restored texts sort and compare as the store's did.
    NewServerDatabase(QSqlDatabase maintenance, const QString &name, const QString &like)
        : m_maintenance(maintenance)
        , m_name(name)
    {
        QSqlQuery settings(m_maintenance);
        settings.prepare(QStringLiteral(
            "select pg_encoding_to_char(encoding), datcollate, datctype from pg_database where datname = ?"));
        settings.addBindValue(like);
        if (!settings.exec())
            throw DbError(QStringLiteral("pg_database"), settings.lastError());
        if (!settings.next())
            refuse(QStringLiteral("找不到当前的数据库：") + like);
        const QString sql = QStringLiteral("create database %1 template template0 encoding %2 lc_collate %3 lc_ctype %4")
                                .arg(quoted(m_name), literal(settings.value(0).toString()),
                                     literal(settings.value(1).toString()), literal(settings.value(2).toString()));
        settings.finish();
        Sql::run(m_maintenance, sql);
    }
    ~NewServerDatabase()
    {
        if (m_name.isEmpty())
            return;
        QSqlQuery drop(m_maintenance);
        if (!drop.exec(QStringLiteral("drop database if exists ") + quoted(m_name) + QStringLiteral(" with (force)")))
            qWarning("the restore's database %s could not be dropped: %s", qPrintable(m_name),
                     qPrintable(drop.lastError().text()));
    }
    NewServerDatabase(const NewServerDatabase &) = delete;
    NewServerDatabase &operator=(const NewServerDatabase &) = delete;

    const QString &name() const { return m_name; }
    void keep() { m_name.clear(); }

private:
    QSqlDatabase m_maintenance;
    QString m_name;
};

void refuseWhileOthersConnected(int others)
{
    if (others > 0)
        refuse(otherWorkstationsMessage(others));
}

QString sideName(const char *stem)
{
    return QStringLiteral("vantory_%1_%2_%3")
        .arg(QLatin1String(stem))
        .arg(QCoreApplication::applicationPid())
        .arg(QDateTime::currentMSecsSinceEpoch());
}

void restoreServer(QSqlDatabase db, const QString &file)
{
    const QString current = db.databaseName();
    refuseWhileOthersConnected(otherWorkstations(db));

    const ServerConnection maintenance(db, QStringLiteral("postgres"));
    NewServerDatabase restored(maintenance.db(), sideName("restore"), current);
    ServerTools::run(QStringLiteral("pg_restore"),
                     {QStringLiteral("--no-owner"), QStringLiteral("--exit-on-error"),
                      QStringLiteral("--dbname=") + restored.name(), file},
                     ServerTools::environmentFor(db, restored.name()));
    {
        const ServerConnection check(db, restored.name());
        checkSchema(check.db());
    }

    const QStringList names = ProgramConnections::closeAll(db);
    auto reopenAndRefuse = [&names](const QString &reason) {
        ProgramConnections::reopen(names);
        refuse(reason);
    };
    const int others = sessionsOn(maintenance.db(), current, {}, QDeadlineTimer(ReleasedSessionsEnd));
    if (others > 0)
        reopenAndRefuse(otherWorkstationsMessage(others));

    const QString aside = sideName("replaced");
    QSqlQuery swap(maintenance.db());
    if (!swap.exec(QStringLiteral("alter database ") + quoted(current) + QStringLiteral(" rename to ") + quoted(aside)))
        reopenAndRefuse(QStringLiteral("无法替换数据库：") + swap.lastError().databaseText());
    if (!swap.exec(QStringLiteral("alter database ") + quoted(restored.name()) + QStringLiteral(" rename to ")
                     + quoted(current))) {
        const QString reason = swap.lastError().databaseText();
        QSqlQuery back(maintenance.db());
        if (!back.exec(QStringLiteral("alter database ") + quoted(aside) + QStringLiteral(" rename to ") + quoted(current)))
            qCritical("the store database is left under the name %s: %s", qPrintable(aside),
                      qPrintable(back.lastError().text()));
        reopenAndRefuse(QStringLiteral("无法替换数据库：") + reason);
    }
    restored.keep();
    QSqlQuery drop(maintenance.db());
    if (!drop.exec(QStringLiteral("drop database ") + quoted(aside) + QStringLiteral(" with (force)")))
        qWarning("the replaced database %s could not be dropped: %s", qPrintable(aside), qPrintable(drop.lastError().text()));

    if (!ProgramConnections::reopen(names).isEmpty())
        refuse(QStringLiteral("数据已恢复，但无法重新连接数据库，请重新启动程序！"));
}

} // namespace

FileKind kindOf(const QString &file)
{
    const QFileInfo info(file);
    if (!info.isFile())
        return FileKind::Missing;
    if (info.size() == 0)
        return FileKind::Empty;
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return FileKind::Missing;
    const QByteArray head = f.read(EmbeddedMagic.size());
    if (head == EmbeddedMagic)
        return FileKind::Embedded;
    if (head.startsWith(DumpMagic))
        return FileKind::ServerDump;
    return FileKind::Unknown;
}

void checkFile(const QSqlDatabase &db, const QString &file)
{
    const bool embedded = SqlDialect::of(db).isSqlite();
    switch (kindOf(file)) {
    case FileKind::Missing:
        refuse(QStringLiteral("找不到备份文件：") + file);
    case FileKind::Empty:
        refuse(QStringLiteral("备份文件是空的，无法恢复：") + file);
    case FileKind::Unknown:
        refuse(QStringLiteral("该文件不是本系统的数据备份，无法恢复：") + file);
    case FileKind::Embedded:
        if (!embedded)
            refuse(QStringLiteral("该文件是内置数据库（SQLite）的备份，不能恢复到 PostgreSQL 数据库！"));
        return;
    case FileKind::ServerDump:
        if (embedded)
            refuse(QStringLiteral("该文件是 PostgreSQL 数据库的备份，不能恢复到内置数据库！"));
        return;
    }
}

int otherWorkstations(QSqlDatabase db)
{
    if (SqlDialect::of(db).isSqlite())
        return 0;
    // Connections on other threads are let go of first: they are this program's, but cannot be
    // asked for their session from here. They open again when next needed.
    const bool released = ProgramConnections::releaseOtherThreads() > 0;
    return sessionsOn(db, db.databaseName(), ownSessions(db), QDeadlineTimer(released ? ReleasedSessionsEnd : 0));
}

QString otherWorkstationsMessage(int count)
{
    return QStringLiteral("还有 %1 个工作站连接着数据库，请先退出其它工作站再恢复！").arg(count);
}

void checkCanRestore(QSqlDatabase db, const QString &file)
{
    checkFile(db, file);
    refuseWhileOthersConnected(otherWorkstations(db));
}

void restoreFrom(QSqlDatabase db, const QString &file)
{
    checkFile(db, file);
    if (SqlDialect::of(db).isSqlite())
        restoreEmbedded(db, file);
    else
        restoreServer(db, file);
}

} // namespace DatabaseRestore
