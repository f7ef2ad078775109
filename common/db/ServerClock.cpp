/*
 * Reads the server's current time with the dialect's query. The steady clock queries at most once
 * per interval and adds locally elapsed milliseconds in between.
 */
#include "ServerClock.h"

#include "KeptStatements.h"
#include "Sql.h"
#include "SqlDates.h"
#include "SqlDialect.h"

QDateTime serverNow(QSqlDatabase db)
{
    return SqlDates::toDateTime(Sql::scalarKept(db, SqlDialect::of(db).serverNowQuery()));
}

SteadyServerClock::SteadyServerClock(QSqlDatabase db, std::chrono::milliseconds interval)
    : m_read(db, SqlDialect::of(db).serverNowQuery())
    , m_interval(interval)
{
}

QDateTime SteadyServerClock::now()
{
    // For example, with a one-minute interval, a read of 10:00:00 followed 20 seconds later
    // returns 10:00:20 without a query.
    if (m_lastRead.isValid() && m_sinceRead.isValid() && m_sinceRead.elapsed() < m_interval.count())
        return m_lastRead.addMSecs(m_sinceRead.elapsed());
    QSqlQuery &query = m_read.run({});
    // No row gives an invalid time. Since m_lastRead is then invalid, the next call queries again.
    const QDateTime read = query.next() ? SqlDates::toDateTime(query.value(0)) : QDateTime();
    m_read.release();
    m_lastRead = read;
    m_sinceRead.start();
    return read;
}
