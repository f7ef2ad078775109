#pragma once

#include "common/db/Sql.h"

#include <QSqlDatabase>
#include <QString>

// Makes the PostgreSQL server end the next `times` transactions that insert into `table` as it
// ends one caught in a deadlock (SQLSTATE 40P01), and lets the later ones pass. The count is a
// sequence, which a rolled-back transaction does not take back. PostgreSQL only: SQLite takes its
// write lock when a transaction begins and knows no deadlocks.
inline void forceConflicts(QSqlDatabase db, const QString &table, int times)
{
    Sql::requireIdentifier(table);
    Sql::run(db, QStringLiteral("create sequence forced_conflicts"));
    Sql::run(db, QStringLiteral("create function force_conflict() returns trigger language plpgsql as $$ "
                                "begin if nextval('forced_conflicts') <= %1 then "
                                "raise exception 'forced deadlock' using errcode = '40P01'; end if; "
                                "return new; end $$")
                     .arg(times));
    Sql::run(db, QStringLiteral("create trigger ForceConflict before insert on %1 for each row "
                                "execute function force_conflict()")
                     .arg(table));
}

