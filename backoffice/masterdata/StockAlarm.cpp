#include "StockAlarm.h"

#include "common/db/SqlDialect.h"

namespace StockAlarm {

namespace {

const QString Outside = QStringLiteral("FSL>FShangXian or FSL<FXiaXian");

// Only goods with a limit can be outside it. Named as a set of codes, the few limited goods lead
// the join on both engines, which then read the stock rows of those goods alone, not every one.
const QString Limited =
    QStringLiteral("FIncode in (select FIncode from Goods where FShangXian is not null or FXiaXian is not null)");

ListQuery base()
{
    return {QStringLiteral("select ") + columns().join(u',') + QStringLiteral(" from NowDepot_V"), {Limited},
            QStringLiteral("DepotName,FIncode"), {}};
}

} // namespace

QStringList columns()
{
    return {QStringLiteral("DepotName"), QStringLiteral("FIncode"), QStringLiteral("FName"),      QStringLiteral("FGuGe"),
            QStringLiteral("FUnit"),     QStringLiteral("ClsName"), QStringLiteral("FChanDi"),    QStringLiteral("FSL"),
            QStringLiteral("FShangXian"), QStringLiteral("FXiaXian")};
}

ListQuery onShow()
{
    ListQuery q = base();
    q.conditions << Outside;
    return q;
}

ListQuery query(const SqlDialect &dialect, Kind kind, const QString &keyword)
{
    ListQuery q = base();
    switch (kind) {
    case Kind::All:
        q.conditions << Outside;
        break;
    case Kind::High:
        q.conditions << QStringLiteral("FSL>FShangXian");
        break;
    case Kind::Low:
        q.conditions << QStringLiteral("FSL<FXiaXian");
        break;
    }
    if (!keyword.isEmpty())
        q.conditions << containsAny(dialect, q,
                                    {QStringLiteral("DepotName"), QStringLiteral("FIncode"), QStringLiteral("FName"),
                                     QStringLiteral("FGuGe"), QStringLiteral("ClsName")},
                                    keyword, QStringLiteral("kw"));
    return q;
}

ListQuery ofCategory(const QString &categoryCode)
{
    ListQuery q = base();
    q.conditions << Outside << QStringLiteral("FLeiBie like :category escape '\\'");
    q.bind(QStringLiteral("category"), prefixPattern(categoryCode));
    return q;
}

} // namespace StockAlarm
