/*
 * Resolves typed card text to an ICCardMsg id with one query that matches both number columns.
 */
#include "MemberCardLookup.h"

#include "common/db/Sql.h"

namespace MemberCardLookup {

QVariant cardId(QSqlDatabase db, const QString &text)
{
    const QString typed = text.trimmed();
    // Text that is blank once trimmed names no card, so the query is skipped and a null variant is
    // returned.
    if (typed.isEmpty())
        return {};
    // The order by ranks a CardNo match ahead of a CardNNo match, so the member number wins.
    return Sql::scalar(db,
                       QStringLiteral("select id from ICCardMsg where CardNo=? or CardNNo=? "
                                      "order by case when CardNo=? then 0 else 1 end limit 1"),
                       {typed, typed, typed});
}

} // namespace MemberCardLookup
