#include "CardUse.h"

#include "common/db/Sql.h"

namespace CardUse {

bool inUse(QSqlDatabase db, const QVariant &cardId)
{
    if (cardId.isNull())
        return false;
    // A row names the card by its number, or by its inner code where it has one.
    const QString names = QStringLiteral("exists(select 1 from %1 x where x.FCardNo=c.CardNo "
                                         "or (coalesce(c.CardNNo,'')<>'' and x.FCardNo=c.CardNNo))");
    QStringList named;
    for (const char *table : {"ICChuZhi", "ICJiFen", "ICJiCi_M", "ICJiCi_N", "ICXiaoFei_M", "XS_OutDepot_M"})
        named << names.arg(QLatin1String(table));
    const QString sql = QStringLiteral("select count(*) from ICCardMsg c where c.id=? and (c.isFlag=1 or %1 "
                                       "or exists(select 1 from ShouKuan l where l.FClientNO=c.CardNo))")
                            .arg(named.join(QStringLiteral(" or ")));
    return Sql::scalar(db, sql, {cardId}).toInt() > 0;
}

} // namespace CardUse
