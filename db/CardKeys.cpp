/*
 * Keeps ICCardKeys, a lookup from every non-empty card number in CardNo or CardNNo to the card's
 * id, in step with ICCardMsg. create makes the table and its index and fills them from the
 * existing cards. It then installs insert, update and delete triggers for the engine in use. Each
 * trigger removes a card's keys and inserts its current numbers again. CardKey is the primary key,
 * so one number can point to one card only.
 */
#include "CardKeys.h"

#include "NumericChecks.h"

#include "common/db/Sql.h"
#include "common/db/SqlDialect.h"

namespace CardKeys {

namespace {

void createSqliteTriggers(QSqlDatabase db)
{
    // Dropping the named triggers first lets create run again on a database that already has them.
    for (const char *trigger : Triggers)
        Sql::run(db, QStringLiteral("drop trigger if exists %1").arg(QLatin1String(trigger)));
    // Null and empty numbers are never stored. CardNNo is skipped when it equals CardNo: the
    // null-safe "is not" keeps one card from inserting the same key twice.
    const QString insertKeys = QStringLiteral(
        "insert into ICCardKeys(CardKey, CardId) select new.CardNo, new.id where coalesce(new.CardNo, '') <> '';"
        "insert into ICCardKeys(CardKey, CardId) select new.CardNNo, new.id "
        "where coalesce(new.CardNNo, '') <> '' and new.CardNNo is not new.CardNo;");
    Sql::run(db, QStringLiteral("create trigger ICCardMsg_Keys_Insert after insert on ICCardMsg begin ") + insertKeys
                     + QStringLiteral(" end"));
    // The trigger fires only for updates naming CardNo or CardNNo. The old keys are removed before
    // the new ones are inserted, so a number kept on update does not collide with itself.
    Sql::run(db, QStringLiteral("create trigger ICCardMsg_Keys_Update after update of CardNo, CardNNo on ICCardMsg begin "
                                "delete from ICCardKeys where CardId = old.id; ")
                     + insertKeys + QStringLiteral(" end"));
    Sql::run(db, QStringLiteral("create trigger ICCardMsg_Keys_Delete after delete on ICCardMsg begin "
                                "delete from ICCardKeys where CardId = old.id; end"));
}

void createPostgresTriggers(QSqlDatabase db)
{
    // All three triggers share this function, which branches on tg_op. An after-row trigger's
    // return value is ignored, so it returns null.
    Sql::run(db, QStringLiteral(
                     "create or replace function ICCardMsg_Keys() returns trigger language plpgsql as $$ "
                     "begin "
                     "  if tg_op in ('UPDATE', 'DELETE') then "
                     "    delete from ICCardKeys where CardId = old.id; "
                     "  end if; "
                     "  if tg_op in ('INSERT', 'UPDATE') then "
                     "    if coalesce(new.CardNo, '') <> '' then "
                     "      insert into ICCardKeys(CardKey, CardId) values (new.CardNo, new.id); "
                     "    end if; "
                     "    if coalesce(new.CardNNo, '') <> '' and new.CardNNo is distinct from new.CardNo then "
                     "      insert into ICCardKeys(CardKey, CardId) values (new.CardNNo, new.id); "
                     "    end if; "
                     "  end if; "
                     "  return null; "
                     "end $$"));
    // The function is replaced before the triggers are dropped and made again, so each trigger
    // runs the current body.
    for (const char *trigger : Triggers)
        Sql::run(db, QStringLiteral("drop trigger if exists %1 on ICCardMsg").arg(QLatin1String(trigger)));
    Sql::run(db, QStringLiteral("create trigger ICCardMsg_Keys_Insert after insert on ICCardMsg "
                                "for each row execute function ICCardMsg_Keys()"));
    Sql::run(db, QStringLiteral("create trigger ICCardMsg_Keys_Update after update of CardNo, CardNNo on ICCardMsg "
                                "for each row execute function ICCardMsg_Keys()"));
    Sql::run(db, QStringLiteral("create trigger ICCardMsg_Keys_Delete after delete on ICCardMsg "
                                "for each row execute function ICCardMsg_Keys()"));
}

} // namespace

void create(QSqlDatabase db)
{
    const SqlDialect dialect = SqlDialect::of(db);
    // Only SQLite gets a numeric check on CardId.
    const QString idCheck = dialect.isSqlite() ? QStringLiteral(" ") + NumericChecks::checkOf(QStringLiteral("CardId")) : QString();
    Sql::run(db, QStringLiteral("create table if not exists ICCardKeys (CardKey %1 not null primary key, CardId %2 not null%3)")
                     .arg(dialect.columnType(QStringLiteral("%t")), dialect.columnType(QStringLiteral("%i")), idCheck));
    Sql::run(db, QStringLiteral("create index if not exists ICCardKeys_CardId on ICCardKeys(CardId)"));
    const QString ignoreTaken = dialect.isSqlite() ? QStringLiteral("insert or ignore into") : QStringLiteral("insert into");
    const QString onTaken = dialect.isSqlite() ? QString() : QStringLiteral(" on conflict do nothing");
    // Existing cards are offered in id order, with CardNo before CardNNo. Numbers already taken
    // are skipped instead of failing, so where two cards share a number only the first one
    // inserted is found through the table.
    for (const char *column : {"CardNo", "CardNNo"})
        Sql::run(db, ignoreTaken + QStringLiteral(" ICCardKeys(CardKey, CardId) select %1, id from ICCardMsg "
                                                  "where coalesce(%1, '') <> '' order by id")
                                       .arg(QLatin1String(column))
                         + onTaken);
    // The triggers come after the backfill and keep the table current from then on.
    if (dialect.isSqlite())
        createSqliteTriggers(db);
    else
        createPostgresTriggers(db);
}

} // namespace CardKeys
