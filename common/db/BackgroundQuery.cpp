/*
 * Runs a one-row query on a worker thread while the caller's thread goes on. run() raises a shared
 * ticket counter and queues execute() to the worker with that ticket. The worker skips any ticket
 * that is no longer the latest, clones the store connection under its own name, reads the first
 * row and emits finished() back across threads. finished() on the owner's side drops results whose
 * ticket was superseded, so cancel() only has to raise the counter. The worker's connection is
 * closed by a blocking call into its thread, on a program-wide release and before destruction.
 */
#include "BackgroundQuery.h"

#include "DbError.h"
#include "ListReader.h"
#include "ProgramConnections.h"
#include "TransactionGuard.h"

#include <QSqlQuery>
#include <QThread>

// Lives in the worker thread with its connection, which only that thread may use.
class BackgroundQueryWorker : public QObject
{
    Q_OBJECT
public:
    // The name is built from the worker's own address in hex, so two BackgroundQuery objects never
    // register clones under one connection name.
    explicit BackgroundQueryWorker(std::shared_ptr<std::atomic<quint64>> latest)
        : m_latest(std::move(latest))
        , m_connection(QStringLiteral("background_%1").arg(quintptr(this), 0, 16))
    {
    }

    void execute(quint64 ticket, const QString &store, const QString &sql, const QHash<QString, QVariant> &params)
    {
        // Runs queued before a later run() or cancel() return here without touching the database.
        // A run superseded while it executes still emits, and finished() discards it.
        if (ticket != m_latest->load())
            return; // a later run is queued behind this one
        // Stays empty when the query lists no rows; an empty row with an empty error is still
        // reported through ready().
        QVector<QVariant> row;
        QString error;
        try {
            QSqlQuery query = ListReader::statement(connectionTo(store), sql, params);
            if (!query.exec())
                throw DbError(sql, query.lastError());
            if (query.next()) {
                for (int i = 0; i < query.record().count(); ++i)
                    row << query.value(i);
            }
        } catch (const std::exception &e) {
            // Any std::exception, DbError included, becomes the error text; finished() reports
            // failed() only when this text is non-empty.
            error = QString::fromUtf8(e.what());
        }
        emit finished(ticket, row, error);
    }

    void close()
    {
        // The check lets close() run when no clone was ever opened, as in the destructor before a
        // first run.
        if (QSqlDatabase::contains(m_connection)) {
            // Passing false fetches the registered connection without opening it, just to close
            // it.
            QSqlDatabase::database(m_connection, false).close();
            QSqlDatabase::removeDatabase(m_connection);
        }
        // With the store forgotten, the next connectionTo() clones afresh.
        m_store.clear();
    }

signals:
    void finished(quint64 ticket, const QVector<QVariant> &row, const QString &error);

private:
    QSqlDatabase connectionTo(const QString &store)
    {
        // A run on another store connection closes the clone of the previous one, so it is cloned
        // again from the new store below.
        if (store != m_store)
            close();
        if (!QSqlDatabase::contains(m_connection)) {
            // This overload of cloneDatabase is the one meant for another thread than the store's.
            QSqlDatabase db = QSqlDatabase::cloneDatabase(store, m_connection);
            if (!db.open())
                throw DbError(QStringLiteral("background connection"), db.lastError());
            m_store = store;
        }
        // Fetched by name without opening, since the clone above is already open.
        return QSqlDatabase::database(m_connection, false);
    }

    // Shared with the owner: the owner's thread raises it, the worker's thread only reads it.
    std::shared_ptr<std::atomic<quint64>> m_latest;
    QString m_connection;
    QString m_store;
};

BackgroundQuery::BackgroundQuery(QObject *parent)
    : QObject(parent)
    , m_thread(new QThread(this))
    , m_latest(std::make_shared<std::atomic<quint64>>(0))
{
    // The worker has no parent so that it can be moved to the thread; the destructor deletes it
    // once the thread has stopped.
    m_worker = new BackgroundQueryWorker(m_latest);
    m_worker->moveToThread(m_thread);
    // Queued, so BackgroundQuery::finished runs in the owner's thread and compares tickets there.
    connect(m_worker, &BackgroundQueryWorker::finished, this, &BackgroundQuery::finished, Qt::QueuedConnection);
    m_thread->start();
    // A restore swaps the database under every connection of the program: the worker lets go of
    // its own and opens it again on its next run.
    m_release = ProgramConnections::onRelease([worker = m_worker] {
        // Blocking, so the release returns only once the worker has closed its clone and a restore
        // may go on.
        QMetaObject::invokeMethod(worker, [worker] { worker->close(); }, Qt::BlockingQueuedConnection);
    });
}

BackgroundQuery::~BackgroundQuery()
{
    // Unhooked first, so a release during destruction no longer reaches a worker about to be
    // deleted.
    ProgramConnections::forgetRelease(m_release);
    // Raising the ticket makes every execute() still queued return at once, before the close
    // queued next.
    cancel();
    // Queued behind the pending runs, so the clone is closed after them and in the worker's own
    // thread.
    QMetaObject::invokeMethod(m_worker, [worker = m_worker] { worker->close(); }, Qt::BlockingQueuedConnection);
    m_thread->quit();
    m_thread->wait();
    // Safe to delete only now: the thread has finished and can run nothing more on the worker.
    delete m_worker;
}

bool BackgroundQuery::run(const QSqlDatabase &store, const QString &sql, const QHash<QString, QVariant> &params)
{
    // The clone is made from the store's settings, so a store without a file name or with an
    // in-memory database would give a connection that sees other data.
    const QString file = store.databaseName();
    if (TransactionGuard::isActive(store) || file.isEmpty() || file == QLatin1String(":memory:")
        || store.connectOptions().contains(QLatin1String("MEMORY")))
        return false;
    // Pre-increment: the counter starts at 0, so the first ticket is 1, and each cancel() or run()
    // invalidates every earlier ticket.
    const quint64 ticket = ++*m_latest;
    // Only the connection name crosses to the worker, which clones by name in its own thread.
    const QString name = store.connectionName();
    QMetaObject::invokeMethod(m_worker, [worker = m_worker, ticket, name, sql, params] { worker->execute(ticket, name, sql, params); },
                              Qt::QueuedConnection);
    return true;
}

void BackgroundQuery::cancel()
{
    ++*m_latest;
}

void BackgroundQuery::finished(quint64 ticket, const QVector<QVariant> &row, const QString &error)
{
    // A result of an older ticket, from a run superseded or cancelled while it executed, is
    // dropped.
    if (ticket != m_latest->load())
        return;
    if (error.isEmpty())
        emit ready(row);
    else
        emit failed(error);
}

#include "BackgroundQuery.moc"
