#pragma once

#include "common/db/Sql.h"
#include "common/db/SqlDialect.h"

// Makes every change of the shift rows (SK_RiJie) fail after it was made, as a full disk or a
// lost connection would.
inline void failShiftWrites(QSqlDatabase db, SqlDialect::Engine engine)
{
    if (engine == SqlDialect::Engine::Sqlite) {
        Sql::run(db, "create trigger fail_shift after update on SK_RiJie begin select raise(abort, 'disk full'); end");
        return;
    }
    Sql::run(db, "create function fail_shift() returns trigger language plpgsql as $$ begin raise exception 'disk full'; end $$");
    Sql::run(db, "create trigger fail_shift after update on SK_RiJie for each row execute function fail_shift()");
}
