/*
 * Keeps a registry of callbacks through which objects release their connections on other threads.
 * It also finds, closes and reopens this thread's connections to one database. closeAll asks every
 * registered callback first, then forgets the statements prepared on each matching connection and
 * closes it. reopen takes the names it returned. Two connections match by driver, then by resolved
 * file for SQLite, or by host, port and database name for a server.
 */
#include "ProgramConnections.h"

#include "PreparedStatement.h"

#include <QFileInfo>
#include <QMap>
#include <QMutex>
#include <QSqlDriver>
#include <QSqlError>
#include <QThread>

namespace ProgramConnections {

namespace {

// The function-local static is built on first use, and C++ makes that construction thread-safe.
QMutex &registryLock()
{
    static QMutex lock;
    return lock;
}

QMap<int, std::function<void()>> &releasers()
{
    static QMap<int, std::function<void()>> all;
    return all;
}

QString fileOf(const QSqlDatabase &db)
{
    const QFileInfo info(db.databaseName());
    // canonicalFilePath resolves ".." and links but is empty for a missing file, hence the
    // fallback. For example, "data/../shop.db" and "shop.db" opened from the same directory
    // resolve equal.
    return info.exists() ? info.canonicalFilePath() : info.absoluteFilePath();
}

bool sameAs(const QSqlDatabase &a, const QSqlDatabase &b)
{
    if (a.driverName() != b.driverName())
        return false;
    if (a.driverName() == QLatin1String("QSQLITE"))
        return !a.databaseName().isEmpty() && a.databaseName() != QLatin1String(":memory:") && fileOf(a) == fileOf(b);
    // The user name is not compared: a connection under another login to the same server and
    // database counts as the same database.
    return a.hostName() == b.hostName() && a.port() == b.port() && a.databaseName() == b.databaseName();
}

// A connection of another thread cannot be used, or even looked at closely, from this one.
bool ofThisThread(const QSqlDatabase &db)
{
    return db.driver() && db.driver()->thread() == QThread::currentThread();
}

} // namespace

int onRelease(std::function<void()> release)
{
    static int next = 0;
    const QMutexLocker locked(&registryLock());
    // Ids start at 1 and only grow, so forgetting one id never removes another object's callback.
    releasers().insert(++next, std::move(release));
    return next;
}

void forgetRelease(int id)
{
    const QMutexLocker locked(&registryLock());
    releasers().remove(id);
}

int releaseOtherThreads()
{
    QList<std::function<void()>> all;
    {
        const QMutexLocker locked(&registryLock());
        // Callbacks are copied out and called without the lock held. A callback may therefore call
        // onRelease or forgetRelease without deadlocking on the non-recursive mutex.
        all = releasers().values();
    }
    for (const auto &release : all)
        release();
    return int(all.size());
}

QStringList sameDatabase(const QSqlDatabase &db)
{
    QStringList names;
    for (const QString &name : QSqlDatabase::connectionNames()) {
        // Passing false looks the connection up without opening a closed one.
        const QSqlDatabase other = QSqlDatabase::database(name, false);
        if (other.isValid() && ofThisThread(other) && sameAs(other, db))
            names << name;
    }
    return names;
}

QStringList closeAll(const QSqlDatabase &db)
{
    releaseOtherThreads();
    const QStringList names = sameDatabase(db);
    for (const QString &name : names) {
        PreparedStatement::connectionLost(name);
        QSqlDatabase::database(name, false).close();
    }
    return names;
}

QStringList reopen(const QStringList &names)
{
    QStringList failed;
    for (const QString &name : names) {
        QSqlDatabase db = QSqlDatabase::database(name, false);
        // Connections already open are left alone. A failure is logged and collected rather than
        // thrown, so the remaining names are still tried.
        if (!db.isOpen() && !db.open()) {
            qWarning("database connection %s could not be opened again: %s", qPrintable(name),
                     qPrintable(db.lastError().text()));
            failed << name;
        }
    }
    return failed;
}

} // namespace ProgramConnections
