#pragma once

#include "PreparedStatement.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QSqlDatabase>
#include <chrono>

// The database server's local time. Documents, periods and journal times are taken from it,
// never from the workstation's clock, so all workstations agree.
QDateTime serverNow(QSqlDatabase db);

// The server's time for a caller that asks for it with every line it prices: read from the
// server, followed on this machine's steady clock, and read again once `interval` has passed, so
// that a correction of the server's clock reaches the caller within it. Asking the server each
// time would add a round trip to every scan.
class SteadyServerClock
{
public:
    explicit SteadyServerClock(QSqlDatabase db, std::chrono::milliseconds interval = std::chrono::minutes(1));

    QDateTime now();

private:
    PreparedStatement m_read;
    std::chrono::milliseconds m_interval;
    QDateTime m_lastRead;
    QElapsedTimer m_sinceRead;
};
