#pragma once

#include <QSqlDatabase>
#include <QString>
#include <functional>

// The one transaction guard. Opens a transaction (a savepoint when the connection is already
// inside one, so a routine called by a transactional caller takes part in its transaction),
// and rolls back on destruction unless commit() was called.
//
// Nothing waits for the user inside a transaction: other workstations would be locked out while a
// box is open. What must be said during one is held (whenNoneActive) and said once the outermost
// transaction of every connection has ended, committed or rolled back.
class TransactionGuard
{
public:
    explicit TransactionGuard(QSqlDatabase db);
    ~TransactionGuard();

    TransactionGuard(const TransactionGuard &) = delete;
    TransactionGuard &operator=(const TransactionGuard &) = delete;

    void commit();
    void rollback();

    bool isOutermost() const { return m_level == 1; }
    static bool isActive(const QSqlDatabase &db);
    // Whether any connection of this thread is inside a transaction.
    static bool anyActive();
    // Runs `work` now when no transaction is open, else right after the last one ends.
    static void whenNoneActive(std::function<void()> work);

private:
    void finish();
    void endOutermost(const QString &statement);

    QSqlDatabase m_db;
    int m_level = 0;
    bool m_finished = false;
};
