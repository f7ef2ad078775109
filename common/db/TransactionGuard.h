#pragma once

#include <QSqlDatabase>
#include <QString>

// The one transaction guard. Opens a transaction (a savepoint when the connection is already
// inside one, so a routine called by a transactional caller takes part in its transaction),
// and rolls back on destruction unless commit() was called.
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

private:
    QSqlDatabase m_db;
    int m_level = 0;
    bool m_finished = false;
};
