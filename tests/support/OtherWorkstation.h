#pragma once

#include "common/db/StoreConnection.h"
#include "tests/support/TestDatabase.h"

#include <QSemaphore>
#include <QSqlDatabase>
#include <thread>

// Another workstation's session on the test's database: a connection of its own on a thread of
// its own, open from construction until destruction.
class OtherWorkstation
{
public:
    explicit OtherWorkstation(const TestDatabase &database)
        : m_thread([this, &database] {
            const QString name = TestDatabase::uniqueName(QStringLiteral("other"));
            QString error;
            m_ok = StoreConnection::open(name, database.parts(), database.programDir(), &error);
            m_opened.release();
            m_leave.acquire();
            QSqlDatabase::database(name, false).close();
            QSqlDatabase::removeDatabase(name);
        })
    {
        m_opened.acquire();
    }
    ~OtherWorkstation()
    {
        m_leave.release();
        m_thread.join();
    }
    OtherWorkstation(const OtherWorkstation &) = delete;
    OtherWorkstation &operator=(const OtherWorkstation &) = delete;

    bool isOpen() const { return m_ok; }

private:
    QSemaphore m_opened;
    QSemaphore m_leave;
    bool m_ok = false;
    std::thread m_thread;
};
