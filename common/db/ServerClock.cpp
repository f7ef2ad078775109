#include "ServerClock.h"

#include "Sql.h"
#include "SqlDates.h"
#include "SqlDialect.h"

QDateTime serverNow(QSqlDatabase db)
{
    return SqlDates::toDateTime(Sql::scalar(db, SqlDialect::of(db).serverNowQuery()));
}
