#pragma once

#include "common/db/Sql.h"
#include "common/db/SqlDialect.h"
#include "db/CardKeys.h"

#include <QSqlDatabase>

// Cards whose numbers cross: card 2002's inner code is 1001, another card's number, and card
// 4004's inner code is the number of the disabled card 5005. 2002 is written first, so a look-up
// that takes the lowest id of either match reaches it for "1001".
namespace MemberCardLookupCases {

// Crossed cards are refused by the store today; a store kept from before may still hold them. They
// are written with the store's guard lifted, which is then made again as an upgrade makes it.
inline void insertAsAnOlderStoreHeldThem(QSqlDatabase db, const QString &insert)
{
    const QString on = SqlDialect::of(db).isPostgres() ? QStringLiteral(" on ICCardMsg") : QString();
    for (const char *trigger : CardKeys::Triggers)
        Sql::run(db, QStringLiteral("drop trigger if exists %1").arg(QLatin1String(trigger)) + on);
    Sql::exec(db, insert);
    CardKeys::create(db);
}

inline void addCrossedCards(QSqlDatabase db)
{
    insertAsAnOlderStoreHeldThem(db, QStringLiteral("insert into ICCardMsg(CardNo,CardNNo,CardTypeNo,CardStat,HY_Name) values "
                                                    "('2002','1001','VIP','启用','乙'),('1001','C1','VIP','启用','甲'),"
                                                    "('4004','5005','VIP','启用','丁'),('5005','B5','VIP','禁用','丙')"));
}

enum class Reached { Member, DisabledCard, NoCard };

struct Case
{
    const char *typed;
    Reached reached;
    const char *member; // HY_Name of the card reached
};

// What the till and the back office both reach for each text.
inline const Case Cases[] = {
    {"1001", Reached::Member, "甲"},     // a member number wins over another card's inner code
    {"C1", Reached::Member, "甲"},       // the inner code of the same card
    {"2002", Reached::Member, "乙"},
    {" 2002 ", Reached::Member, "乙"},   // blanks around a swipe
    {"5005", Reached::DisabledCard, ""}, // card 5005 itself, never card 4004 by its inner code
    {"B5", Reached::DisabledCard, ""},
    {"9999", Reached::NoCard, ""},
};

} // namespace MemberCardLookupCases
