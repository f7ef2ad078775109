#pragma once

#include <QDateTime>
#include <QSqlDatabase>

// The database server's local time. Documents, periods and journal times are taken from it,
// never from the workstation's clock, so all workstations agree.
QDateTime serverNow(QSqlDatabase db);
