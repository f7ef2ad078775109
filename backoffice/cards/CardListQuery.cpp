#include "CardListQuery.h"

#include "CardValues.h"

#include "common/db/CodeKeys.h"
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
        // particulars by any part of them. The keyword's case-blind key is worked out here, once,
        // not by the database for every row.
        query.bind(QStringLiteral("no"), k);
        query.bind(QStringLiteral("nno"), k);
        query.bind(QStringLiteral("k"), containsPattern(CodeKeys::fold(k)));
        // Written so that the database can answer each test from an index of its own.
        QStringList tests{QStringLiteral("CardNo=:no"), QStringLiteral("(CardNNo=:nno and CardNNo<>'')")};
        for (const char *column : {"HY_Tel", "HY_HTel", "HY_SFZ", "HY_Name"}) {
            const QString name = QLatin1String(column);
            tests << (dialect.isSqlite() ? name : CodeKeys::keyOf(dialect, name)) + QStringLiteral(" like :k escape '\\'");
        }
        query.conditions << tests.join(QStringLiteral(" or "));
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
