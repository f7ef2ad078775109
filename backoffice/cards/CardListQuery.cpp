#include "CardListQuery.h"

#include "CardValues.h"

#include "common/db/SqlDialect.h"

namespace CardListQuery {

ListQuery types(const SqlDialect &dialect, const QString &keyword)
{
    ListQuery query{QStringLiteral("select * from ICCardType"), {}, {}, {}};
    const QString k = keyword.trimmed();
    if (!k.isEmpty())
        query.conditions << containsAny(dialect, query, {QStringLiteral("FTypeNo"), QStringLiteral("FTypeName")}, k,
                                        QStringLiteral("k"));
    return query;
}

ListQuery cards(const SqlDialect &dialect, const CardFilter &filter)
{
    ListQuery query{QStringLiteral("select * from ICCardMsg"), {}, {}, {}};
    const QString k = filter.keyword.trimmed();
    if (!k.isEmpty()) {
        // A number is found whole, as a card reader or the printed card gives it; the member's
        // particulars by any part of them.
        query.bind(QStringLiteral("no"), k);
        query.bind(QStringLiteral("nno"), k);
        query.conditions << QStringLiteral("CardNo=:no or CardNNo=:nno or ")
                                + containsAny(dialect, query,
                                              {QStringLiteral("HY_Tel"), QStringLiteral("HY_HTel"), QStringLiteral("HY_SFZ"),
                                               QStringLiteral("HY_Name")},
                                              k, QStringLiteral("k"));
    }
    if (!filter.typeNo.isEmpty()) {
        query.conditions << QStringLiteral("CardTypeNo=:type");
        query.bind(QStringLiteral("type"), filter.typeNo);
    }
    // A card without a status is no disabled card: it stays in the list.
    if (!filter.showDisabled) {
        query.conditions << QStringLiteral("coalesce(CardStat,'')<>:off");
        query.bind(QStringLiteral("off"), CardValues::Off);
    }
    return query;
}

QString typeNoOfItem(const QString &item)
{
    if (item == AllTypes)
        return {};
    return item.section(u'|', 0, 0).trimmed();
}

} // namespace CardListQuery
