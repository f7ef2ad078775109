#pragma once

#include <QHash>
#include <QObject>
#include <QSqlDatabase>
#include <QString>
#include <QVariant>
#include <QVector>
#include <atomic>
#include <memory>

class QThread;
class BackgroundQueryWorker;

// A one-row query run on a connection of its own in a worker thread, for figures that need a
// pass over a long list (footer sums and counts) while the window already shows the list's first
// rows. A later run supersedes an earlier one still pending: only the latest reports.
class BackgroundQuery : public QObject
{
    Q_OBJECT
public:
    explicit BackgroundQuery(QObject *parent = nullptr);
    ~BackgroundQuery() override;

    // Starts `sql` with its ":name" values on a clone of `store`. False when the figures must come
    // from the store connection itself: inside its transaction (whose rows only it sees) or on an
    // in-memory database (which a second connection would not share).
    bool run(const QSqlDatabase &store, const QString &sql, const QHash<QString, QVariant> &params);
    // Forgets a pending run: its figures will not be reported.
    void cancel();

signals:
    void ready(const QVector<QVariant> &row);
    void failed(const QString &message);

private:
    void finished(quint64 ticket, const QVector<QVariant> &row, const QString &error);

    QThread *m_thread;
    BackgroundQueryWorker *m_worker;
    std::shared_ptr<std::atomic<quint64>> m_latest;
    int m_release = 0;
};
