/*
 * Starts one thread per workstation. Each thread opens its own connection, waits on a latch until
 * every thread has tried to open, runs the work, then closes and removes its connection. The
 * caller waits for all threads and returns the non-empty error slots.
 */
#include "Workstations.h"

#include "common/db/StoreConnection.h"

#include <QThread>
#include <latch>
#include <memory>
#include <vector>

QStringList runWorkstationsAtOnce(const TestDatabase &database, int workstations,
                                  const std::function<void(int index, QSqlDatabase connection)> &work)
{
    // One slot per workstation; each thread writes only its own, and the slots are read after
    // every thread has finished.
    std::vector<QString> errors(workstations);
    std::latch ready(workstations);
    const ConnectionParts parts = database.parts();
    const QString programDir = database.programDir();
    auto workstation = [&](int index) {
        const QString name = QStringLiteral("workstation-%1").arg(index);
        {
            QString error;
            const bool opened = StoreConnection::open(name, parts, programDir, &error);
            // Reached even when the open failed, because the latch releases only once every
            // workstation has arrived.
            ready.arrive_and_wait();
            if (!opened) {
                errors[index] = error;
            } else {
                try {
                    work(index, QSqlDatabase::database(name, false));
                } catch (const std::exception &e) {
                    errors[index] = QString::fromUtf8(e.what());
                }
                QSqlDatabase::database(name, false).close();
            }
        }
        // Outside the block, so the handles are gone before removal.
        QSqlDatabase::removeDatabase(name);
    };
    std::vector<std::unique_ptr<QThread>> threads;
    for (int i = 0; i < workstations; ++i)
        threads.emplace_back(QThread::create(workstation, i));
    for (auto &t : threads)
        t->start();
    for (auto &t : threads)
        t->wait();
    QStringList failures;
    for (const QString &e : errors) {
        if (!e.isEmpty())
            failures << e;
    }
    return failures;
}
