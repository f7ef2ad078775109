#pragma once

#include "common/db/StoreConnection.h"
#include "tests/support/TestDatabase.h"

#include <QDeadlineTimer>
#include <QSemaphore>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QThread>
#include <thread>

// Another workstation's session on the test's database: a connection of its own on a thread of
// its own, open from construction until destruction. The server ends a closed session after the
// client has gone, so destruction also waits until the server no longer lists it: a test that goes
// on alone then finds itself alone.
class OtherWorkstation
{
public:
    explicit OtherWorkstation(const TestDatabase &database)
        : m_database(database)
        , m_thread([this, &database] {
            const QString name = TestDatabase::uniqueName(QStringLiteral("other"));
            QString error;
            m_ok = StoreConnection::open(name, database.parts(), database.programDir(), &error);
            if (m_ok && database.engine() == SqlDialect::Engine::Postgres) {
                QSqlQuery session(QSqlDatabase::database(name, false));
                if (session.exec(QStringLiteral("select pg_backend_pid()")) && session.next())
                    m_session = session.value(0).toInt();
            }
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
        waitUntilTheServerLetsGo();
    }
    OtherWorkstation(const OtherWorkstation &) = delete;
    OtherWorkstation &operator=(const OtherWorkstation &) = delete;

    bool isOpen() const { return m_ok; }

private:
    void waitUntilTheServerLetsGo() const
    {
        if (m_session == 0)
            return;
        QSqlQuery listed(m_database.db());
        listed.prepare(QStringLiteral("select count(*) from pg_stat_activity where pid = ?"));
        listed.addBindValue(m_session);
        const QDeadlineTimer patience(30000);
        while (listed.exec() && listed.next() && listed.value(0).toInt() > 0 && !patience.hasExpired())
            QThread::msleep(10);
    }

    const TestDatabase &m_database;
    int m_session = 0;
    QSemaphore m_opened;
    QSemaphore m_leave;
    bool m_ok = false;
    std::thread m_thread;
};
