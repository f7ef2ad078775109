#include "CardListQuery.h"

#include "CardValues.h"

#include "common/db/CodeKeys.h"
#include "common/db/SqlDialect.h"

#include <QRegularExpression>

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
        // Written so that the database can answer each test from an index of its own.
        QStringList tests{QStringLiteral("CardNo=:no"), QStringLiteral("(CardNNo=:nno and CardNNo<>'')")};
        // The embedded database reads every card. Its like ignores the case of ASCII letters and of
        // nothing else, so for a keyword without such letters a plain search for the text finds
        // the same cards, and faster.
        const bool plainPart = dialect.isSqlite() && !k.contains(QRegularExpression(QStringLiteral("[A-Za-z]")));
        query.bind(QStringLiteral("k"), plainPart ? k : containsPattern(CodeKeys::fold(k)));
        for (const char *column : {"HY_Tel", "HY_HTel", "HY_SFZ", "HY_Name"}) {
            const QString name = QLatin1String(column);
            if (plainPart)
                tests << QStringLiteral("instr(%1, :k)>0").arg(name);
            else
                tests << (dialect.isSqlite() ? name : CodeKeys::keyOf(dialect, name)) + QStringLiteral(" like :k escape '\\'");
        }
        const QString found = tests.join(QStringLiteral(" or "));
        if (dialect.isPostgres()) {
            // A list's cursor is planned for its first rows, which would read every card in turn
            // when few match; the matching cards are gathered through the indexes first.
            query.select = QStringLiteral("with found as materialized (select id from ICCardMsg where ") + found
                           + QStringLiteral(") select c.* from ICCardMsg c join found on found.id=c.id");
        } else {
            query.conditions << found;
        }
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
