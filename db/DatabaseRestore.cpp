#include "DatabaseRestore.h"

#include "CardKeys.h"
#include "StoreSchema.h"
#include "common/db/DatabaseBackup.h"
#include "common/db/DbError.h"
#include "common/db/OffThread.h"
#include "common/db/ProgramConnections.h"
#include "common/db/ServerTools.h"
#include "common/db/Sql.h"
#include "common/db/SqlDialect.h"
#include "common/db/StopPoint.h"
#include "common/db/StoreConnection.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryFile>
#include <QThread>
#include <QUrl>
#include <QtEndian>
#include <cstdio>
#include <exception>
#include <functional>
#include <unistd.h>

namespace DatabaseRestore {

namespace {

const QByteArray EmbeddedMagic("SQLite format 3\0", 16);
const QByteArray DumpMagic("PGDMP");
// How long the sessions of connections this program let go of may take to end at the server, in ms.
constexpr int ReleasedSessionsEnd = 1000;

const QString NotOursMessage = QStringLiteral("该文件不是本系统的数据备份，无法恢复！");
const QString DamagedMessage = QStringLiteral("备份文件已损坏或不完整，无法恢复！");

[[noreturn]] void refuse(const QString &reason)
{
    throw BackupError(reason);
}

// What the check found is logged; the user is told what it means.
[[noreturn]] void refuseAsDamaged(const QString &found)
{
    qWarning("a backup file was refused as damaged: %s", qPrintable(found));
    refuse(DamagedMessage);
}

// The restored data must be this system's store, of a version this program can work with.
int checkedVersion(int version)
{
    if (version <= 0)
        refuse(NotOursMessage);
    if (version > StoreSchema::CurrentVersion)
        refuse(QStringLiteral("备份数据的版本（%1）比本程序（%2）新，请先升级程序再恢复！")
                   .arg(version)
                   .arg(StoreSchema::CurrentVersion));
    return version;
}

int checkedVersion(QSqlDatabase restored)
{
    int version = 0;
    try {
        version = StoreSchema::installedVersion(restored);
    } catch (const std::exception &e) {
        refuseAsDamaged(QString::fromUtf8(e.what()));
    }
    return checkedVersion(version);
}

QString threadConnectionName(const char *stem)
{
    return QStringLiteral("%1_%2").arg(QLatin1String(stem)).arg(quintptr(QThread::currentThreadId()), 0, 16);
}

// Refuses a file this connection's engine cannot restore, by its first bytes.
void checkKind(const QSqlDatabase &db, const QString &file)
{
    const bool embedded = SqlDialect::of(db).isSqlite();
    switch (kindOf(file)) {
    case FileKind::Missing:
        refuse(QStringLiteral("找不到备份文件：") + file);
    case FileKind::Empty:
        refuse(QStringLiteral("备份文件是空的，无法恢复：") + file);
    case FileKind::Unknown:
        refuse(NotOursMessage);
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

// ---- the embedded database ----

void removeEmbeddedFiles(const QString &file)
{
    for (const QString &suffix : StoreConnection::EmbeddedFileSuffixes)
        QFile::remove(file + suffix);
}

// The checked copy beside the store, so that the swap is one rename on one file system.
QString embeddedCopyOf(const QString &store)
{
    return QFileInfo(store).dir().filePath(u'.' + QFileInfo(store).fileName() + QStringLiteral(".restore"));
}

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
                refuseAsDamaged(file.lastError().text());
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

// A file cut short reads as if its missing bytes were zeros, and may pass every check of its
// pages: its size must be whole pages, as many as its header says when the header knows.
void checkEmbeddedSize(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        refuse(QStringLiteral("无法读取备份文件：") + file.errorString());
    const QByteArray header = file.read(100);
    const qint64 size = file.size();
    if (header.size() < 100)
        refuseAsDamaged(QStringLiteral("%1 bytes, no whole header").arg(size));
    const auto *bytes = reinterpret_cast<const uchar *>(header.constData());
    const quint16 storedPageSize = qFromBigEndian<quint16>(bytes + 16);
    const qint64 pageSize = storedPageSize == 1 ? 65536 : storedPageSize;
    const quint32 changes = qFromBigEndian<quint32>(bytes + 24);
    const quint32 pages = qFromBigEndian<quint32>(bytes + 28);
    const quint32 pagesValidFor = qFromBigEndian<quint32>(bytes + 92);
    if (pageSize < 512 || (pageSize & (pageSize - 1)) != 0 || size % pageSize != 0)
        refuseAsDamaged(QStringLiteral("%1 bytes in pages of %2").arg(size).arg(pageSize));
    if (pages != 0 && changes == pagesValidFor && pages * pageSize != size)
        refuseAsDamaged(QStringLiteral("%1 bytes where the header says %2 pages of %3").arg(size).arg(pages).arg(pageSize));
}

// Checks the copy, opened as a file nobody writes to: its size, every page, row and index entry
// (integrity_check: an index entry that misses its row passes quick_check), and the schema
// version. Returns that.
int checkEmbeddedCopy(const QString &copy)
{
    checkEmbeddedSize(copy);
    int version = 0;
    const QString uri = QUrl::fromLocalFile(copy).toString(QUrl::FullyEncoded) + QStringLiteral("?immutable=1");
    onEmbeddedFile(uri, QStringLiteral("QSQLITE_OPEN_URI;QSQLITE_OPEN_READONLY"), [&version](QSqlDatabase db) {
        QSqlQuery check(db);
        if (!check.exec(QStringLiteral("pragma integrity_check")))
            refuseAsDamaged(check.lastError().text());
        QStringList verdict;
        while (check.next())
            verdict << check.value(0).toString();
        check.finish();
        if (verdict != QStringList{QStringLiteral("ok")})
            refuseAsDamaged(verdict.join(u'\n'));
        version = checkedVersion(db);
    });
    return version;
}

// Copies the chosen file into `copy`, a file that is its owner's alone from the first byte. A file with a write-ahead log beside it (a store some program has open, or had when it
// ended) is copied through SQLite, so that the commits in its log come along; any other is copied
// as it is, which also reads a file in a folder too deep for SQLite.
void copyChosenFile(const QString &file, const QString &copy)
{
    QFile target(copy);
    if (!target.open(QIODevice::WriteOnly | QIODevice::NewOnly, QFileDevice::ReadOwner | QFileDevice::WriteOwner))
        refuse(QStringLiteral("无法复制备份文件到：") + QFileInfo(copy).path());
    if (QFileInfo::exists(file + QStringLiteral("-wal"))) {
        target.close();
        DatabaseBackup::copyEmbeddedFile(file, copy);
        return;
    }
    QFile source(file);
    if (!source.open(QIODevice::ReadOnly))
        refuse(QStringLiteral("无法读取备份文件：") + source.errorString());
    QByteArray chunk;
    while (!(chunk = source.read(1 << 20)).isEmpty()) {
        if (target.write(chunk) != chunk.size())
            refuse(QStringLiteral("无法复制备份文件：") + target.errorString());
    }
    if (source.error() != QFileDevice::NoError)
        refuse(QStringLiteral("无法读取备份文件：") + source.errorString());
    // On the disk before it can take the store's place.
    if (!target.flush() || ::fsync(target.handle()) != 0)
        refuse(QStringLiteral("无法复制备份文件：") + target.errorString());
}

// A name in the temporary folder for the copy of a server backup; the copy itself is made under it.
QString serverCopyName()
{
    QTemporaryFile name(QDir(QDir::tempPath()).filePath(QStringLiteral("vantory-restore-XXXXXX.dump")));
    if (!name.open())
        refuse(QStringLiteral("无法复制备份文件到：") + QDir::tempPath());
    return name.fileName(); // removed with `name`, made again by the copy
}

// Closes this program's connections to the store, lets `whileClosed` see the store without them,
// and opens them again with the store's own settings, which go with a connection when it closes.
// Returns the names of the connections that would not open again.
QStringList withStoreClosed(QSqlDatabase db, const std::function<void()> &whileClosed)
{
    const QStringList names = ProgramConnections::closeAll(db);
    auto reopen = [&names] {
        const QStringList failed = ProgramConnections::reopen(names);
        for (const QString &name : names) {
            if (failed.contains(name))
                continue;
            StoreConnection::applyEmbeddedSettings(QSqlDatabase::database(name, false));
        }
        return failed;
    };
    try {
        whileClosed();
    } catch (...) {
        // The reason the work stopped is what the user hears, not a failure to reopen after it.
        try {
            reopen();
        } catch (const std::exception &failure) {
            qWarning("the store's connections could not be opened again: %s", failure.what());
        }
        throw;
    }
    return reopen();
}

// The last connection to close folds the write-ahead log into the file and removes it: a log still
// there once this program's connections are closed belongs to another program that has the store
// open.
void refuseWhileStoreUsedElsewhere(const QString &store)
{
    if (QFileInfo::exists(store + QStringLiteral("-wal")))
        refuse(QStringLiteral("数据库正被其它程序使用，请先退出其它程序再恢复！"));
}

QString embeddedStore(const QSqlDatabase &db)
{
    const QString store = QFileInfo(db.databaseName()).canonicalFilePath();
    if (store.isEmpty())
        refuse(QStringLiteral("找不到当前的数据库文件！"));
    return store;
}

void restoreEmbedded(QSqlDatabase db, const CheckedBackup &checked)
{
    const QString &copy = checked.file();
    const QString store = embeddedStore(db);
    if (checked.version() < StoreSchema::CurrentVersion)
        runOffThread([&copy] { onEmbeddedFile(copy, {}, [](QSqlDatabase file) { StoreSchema::upgrade(file, {}); }); });
    const QStringList failed = withStoreClosed(db, [&] {
        refuseWhileStoreUsedElsewhere(store);
        StopPoint::reached("restore-closed");
        if (std::rename(QFile::encodeName(copy).constData(), QFile::encodeName(store).constData()) != 0)
            refuse(QStringLiteral("无法替换数据库文件：") + store);
        StopPoint::reached("restore-swapped");
        for (const QString &suffix : StoreConnection::EmbeddedFileSuffixes) {
            if (!suffix.isEmpty())
                QFile::remove(store + suffix);
        }
    });
    if (!failed.isEmpty())
        refuse(QStringLiteral("数据已恢复，但无法重新连接数据库，请重新启动程序！"));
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

// pg_restore reading the file alone, without a database; a file it cannot read is damaged.
QByteArray readDump(const QSqlDatabase &db, QStringList arguments, const QString &file)
{
    arguments << file;
    try {
        return ServerTools::run(QStringLiteral("pg_restore"), arguments, ServerTools::environmentFor(db));
    } catch (const BackupError &failed) {
        refuseAsDamaged(failed.reason());
    }
}

// What a backup of this system holds, entry by entry of the dump's table of contents as
// "pg_restore --list" names them: the tables of the public schema with their data, sequences,
// defaults, indexes, constraints, views and statistics; the trigram extension of the keyword
// indexes; the function and triggers that keep the card keys; privileges, which are not restored.
bool isOwnEntry(const QString &entry)
{
    static const QRegularExpression generic(QStringLiteral(
        "^(TABLE|TABLE DATA|SEQUENCE|SEQUENCE SET|SEQUENCE OWNED BY|DEFAULT|INDEX|CONSTRAINT|FK CONSTRAINT|VIEW|STATISTICS"
        "|ACL) public \\S"));
    static const QRegularExpression fixed(QStringLiteral(
        "^(EXTENSION - pg_trgm|COMMENT - EXTENSION pg_trgm|SCHEMA - public|COMMENT - SCHEMA public|ACL - SCHEMA public"
        "|FUNCTION public iccardmsg_keys\\(\\))( |$)"));
    static const QSet<QString> cardTriggers = [] {
        QSet<QString> names;
        for (const char *trigger : CardKeys::Triggers)
            names << QStringLiteral("TRIGGER public iccardmsg ") + QString::fromLatin1(trigger).toLower();
        return names;
    }();
    return generic.match(entry).hasMatch() || fixed.match(entry).hasMatch()
           || cardTriggers.contains(entry.section(u' ', 0, 3));
}

// Refuses a dump whose table of contents holds anything a backup of this system does not, or lacks
// the schema version table.
void checkDumpContents(const QByteArray &listed)
{
    static const QRegularExpression line(QStringLiteral("^\\d+; \\d+ \\d+ (.+)$"));
    bool hasVersionTable = false;
    bool hasVersionRows = false;
    for (const QString &text : QString::fromUtf8(listed).split(u'\n')) {
        if (text.startsWith(u';') || text.trimmed().isEmpty())
            continue;
        const QRegularExpressionMatch entry = line.match(text.trimmed());
        if (!entry.hasMatch() || !isOwnEntry(entry.captured(1))) {
            qWarning("a dump was refused for its entry: %s", qPrintable(text));
            refuse(NotOursMessage);
        }
        hasVersionTable |= entry.captured(1).startsWith(QStringLiteral("TABLE public schemaversion "));
        hasVersionRows |= entry.captured(1).startsWith(QStringLiteral("TABLE DATA public schemaversion "));
    }
    if (!hasVersionTable || !hasVersionRows)
        refuse(NotOursMessage);
}

// The schema version the dump's SchemaVersion rows record, read from the file alone.
int dumpVersion(const QByteArray &rows)
{
    static const QRegularExpression copy(QStringLiteral("^COPY public\\.schemaversion \\((.*)\\) FROM stdin;$"));
    int column = -1;
    int version = 0;
    for (const QString &text : QString::fromUtf8(rows).split(u'\n')) {
        if (column < 0) {
            const QRegularExpressionMatch header = copy.match(text);
            if (header.hasMatch())
                column = header.captured(1).split(QStringLiteral(", ")).indexOf(QStringLiteral("version"));
            continue;
        }
        if (text == QLatin1String("\\."))
            break;
        version = qMax(version, text.split(u'\t').value(column).toInt());
    }
    return version;
}

int checkDump(const QSqlDatabase &db, const QString &file)
{
    checkDumpContents(readDump(db, {QStringLiteral("--list")}, file));
    // Every block of data read and unpacked: a file cut short or damaged fails here, not halfway
    // through the restore.
    readDump(db, {QStringLiteral("--file=") + QProcess::nullDevice()}, file);
    return checkedVersion(
        dumpVersion(readDump(db, {QStringLiteral("--data-only"), QStringLiteral("--table=schemaversion"), QStringLiteral("--file=-")}, file)));
}

// The dump restored into the new database, without its owners and privileges: the login restoring
// owns what it makes.
void restoreDump(const QSqlDatabase &db, const QString &file, const QString &into)
{
    try {
        ServerTools::run(QStringLiteral("pg_restore"),
                         {QStringLiteral("--no-owner"), QStringLiteral("--no-privileges"), QStringLiteral("--exit-on-error"),
                          QStringLiteral("--dbname=") + into, file},
                         ServerTools::environmentFor(db, into), "restore-restoring");
    } catch (const BackupError &failed) {
        refuse(QStringLiteral("备份数据无法写入新的数据库：") + failed.reason());
    }
}

// Both renames in one transaction: the store's name is there at every moment, on the old data or
// on the new.
void swapDatabases(QSqlDatabase maintenance, const QString &current, const QString &restored)
{
    const QString aside = sideName("replaced");
    if (!maintenance.transaction())
        throw DbError(QStringLiteral("begin"), maintenance.lastError());
    QSqlQuery swap(maintenance);
    auto rename = [&swap, &maintenance](const QString &from, const QString &to) {
        if (swap.exec(QStringLiteral("alter database ") + quoted(from) + QStringLiteral(" rename to ") + quoted(to)))
            return;
        const QString reason = swap.lastError().databaseText();
        maintenance.rollback();
        refuse(QStringLiteral("无法替换数据库：") + reason);
    };
    rename(current, aside);
    StopPoint::reached("restore-renaming");
    rename(restored, current);
    if (!maintenance.commit())
        refuse(QStringLiteral("无法替换数据库：") + maintenance.lastError().databaseText());
    StopPoint::reached("restore-renamed");
    QSqlQuery drop(maintenance);
    if (!drop.exec(QStringLiteral("drop database ") + quoted(aside) + QStringLiteral(" with (force)")))
        qWarning("the replaced database %s could not be dropped: %s", qPrintable(aside), qPrintable(drop.lastError().text()));
}

void restoreServer(QSqlDatabase db, const CheckedBackup &checked)
{
    const QString current = db.databaseName();
    refuseWhileOthersConnected(otherWorkstations(db));

    const ServerConnection maintenance(db, QStringLiteral("postgres"));
    NewServerDatabase restored(maintenance.db(), sideName("restore"), current);
    StopPoint::reached("restore-database-made");
    restoreDump(db, checked.file(), restored.name());
    if (checked.version() < StoreSchema::CurrentVersion) {
        const ServerConnection copy(db, restored.name());
        StoreSchema::upgrade(copy.db(), {});
    }
    StopPoint::reached("restore-restored");

    const QStringList names = ProgramConnections::closeAll(db);
    try {
        refuseWhileOthersConnected(sessionsOn(maintenance.db(), current, {}, QDeadlineTimer(ReleasedSessionsEnd)));
        StopPoint::reached("restore-closed");
        swapDatabases(maintenance.db(), current, restored.name());
        restored.keep();
    } catch (...) {
        ProgramConnections::reopen(names);
        throw;
    }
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

CheckedBackup::CheckedBackup(const QString &copy)
    : m_copy(copy)
{
}

CheckedBackup::~CheckedBackup()
{
    if (!m_copy.isEmpty())
        removeEmbeddedFiles(m_copy);
}

std::unique_ptr<CheckedBackup> check(QSqlDatabase db, const QString &file)
{
    if (!SqlDialect::of(db).isSqlite()) {
        refuseWhileOthersConnected(otherWorkstations(db));
        checkKind(db, file);
        // What runs is the copy checked: a file replaced while the question is open changes nothing.
        const QString copy = serverCopyName();
        std::unique_ptr<CheckedBackup> checked(new CheckedBackup(copy));
        runOffThread([&] { copyChosenFile(file, copy); });
        checked->m_version = checkDump(db, copy);
        return checked;
    }
    const QString store = embeddedStore(db);
    // Before the file is even opened: a handle of this program's own on the store, closed again,
    // would take the store's locks with it.
    if (QFileInfo(file).canonicalFilePath() == store)
        refuse(QStringLiteral("不能用正在使用的数据库文件恢复，请选择一个备份文件！"));
    if (!withStoreClosed(db, [&store] { refuseWhileStoreUsedElsewhere(store); }).isEmpty())
        refuse(QStringLiteral("无法重新连接数据库，请重新启动程序！"));
    checkKind(db, file);
    const QString copy = embeddedCopyOf(store);
    removeEmbeddedFiles(copy); // left by a restore that was cut off
    std::unique_ptr<CheckedBackup> checked(new CheckedBackup(copy));
    runOffThread([&] {
        copyChosenFile(QFileInfo(file).canonicalFilePath(), copy);
        StopPoint::reached("restore-copied");
        checked->m_version = checkEmbeddedCopy(copy);
    });
    return checked;
}

void restore(QSqlDatabase db, const CheckedBackup &checked)
{
    if (SqlDialect::of(db).isSqlite())
        restoreEmbedded(db, checked);
    else
        restoreServer(db, checked);
}

void restoreFrom(QSqlDatabase db, const QString &file)
{
    restore(db, *check(db, file));
}

} // namespace DatabaseRestore
