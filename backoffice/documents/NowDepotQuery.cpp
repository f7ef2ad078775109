#include "NowDepotQuery.h"

#include "common/db/SqlDialect.h"

namespace {

// On SQLite the goods that contain the keyword come from the trigram table, and those whose bar
// code it is from the bar-code index, so the list reads those few goods, not the catalogue. The
// trigram match folds letter case at least as widely as LIKE, so the exact test that follows it
// decides alone.
QString trigramCandidates(const SqlDialect &dialect, ListQuery &query, const QString &keyword)
{
    const QString phrase = trigramPhrase(keyword);
    if (!dialect.isSqlite() || phrase.isEmpty())
        return {};
    query.bind(QStringLiteral("kwPhrase"), phrase);
    return QStringLiteral("FIncode in (select g.FIncode from Goods g where g.id in "
                          "(select rowid from Goods_Keywords where Goods_Keywords match :kwPhrase) "
                          "union all select FIncode from Goods where FTM=:barcode) and ");
}

QString keywordCondition(const SqlDialect &dialect, ListQuery &query, const QString &keyword)
{
    query.bind(QStringLiteral("kwCode"), suffixPattern(keyword));
    query.bind(QStringLiteral("barcode"), keyword);
    return trigramCandidates(dialect, query, keyword) + u'('
           + likeTest(dialect, QStringLiteral("FIncode"), QStringLiteral("kwCode")) + QStringLiteral(" or ")
           + containsAny(dialect, query, {QStringLiteral("FName"), QStringLiteral("FjName"), QStringLiteral("FGuGe")},
                         keyword, QStringLiteral("kw"))
           + QStringLiteral(" or FTM=:barcode)");
}

// The sales list on PostgreSQL. The server plans the branches of the sales view's union apart
// from the query and sorts all their rows before handing over the first; with the conditions
// inside each branch and each branch read in code order, it merges two ordered reads and the
// first screen comes at once. The rows are the view's: its stock branch is the stock view of the
// stock categories, its other branch the rows of the warehouse '#'.
ListQuery mergedInCodeOrder(const ListQuery &query)
{
    QString conditions;
    for (const QString &condition : query.conditions)
        conditions += QStringLiteral(" and (") + condition + u')';
    const QString select = QStringLiteral("select * from (select * from NowDepot_V where substr(FLeiBie, 1, 2) = '01'%1 "
                                          "order by FIncode) stock union all "
                                          "select * from (select * from NowDepot_V_XM where FDepotNo = '#'%1 "
                                          "order by FIncode) service")
                               .arg(conditions);
    return {select, {}, query.orderBy, query.params};
}

} // namespace

ListQuery nowDepotQuery(const SqlDialect &dialect, const NowDepotFilter &filter)
{
    const QString view = filter.salesList ? QStringLiteral("NowDepot_V_XM") : QStringLiteral("NowDepot_V");
    ListQuery query{QStringLiteral("select * from ") + view, {}, QStringLiteral("FIncode"), {}};
    if (filter.hideZero)
        query.conditions << QStringLiteral("FSL<>0");
    limitToWarehouses(query, filter.warehouseNo, filter.rights);
    const QString keyword = filter.keyword.trimmed();
    if (!keyword.isEmpty())
        query.conditions << keywordCondition(dialect, query, keyword);
    const QString prefix = filter.customCodePrefix.trimmed();
    if (!prefix.isEmpty()) {
        query.conditions << likeTest(dialect, QStringLiteral("FzbCode"), QStringLiteral("customCode"));
        query.bind(QStringLiteral("customCode"), prefixPattern(prefix));
    }
    const QString spec = filter.spec.trimmed();
    if (!spec.isEmpty()) {
        query.conditions << likeTest(dialect, QStringLiteral("FGuGe"), QStringLiteral("spec"));
        query.bind(QStringLiteral("spec"), containsPattern(spec));
    }
    if (!filter.category.isEmpty()) {
        query.conditions << QStringLiteral("FLeiBie like :category escape '\\'");
        query.bind(QStringLiteral("category"), prefixPattern(filter.category));
    }
    return filter.salesList && dialect.isPostgres() ? mergedInCodeOrder(query) : query;
}
