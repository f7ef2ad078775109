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

// The sales list on PostgreSQL: the rows of the sales view, written as one join. PostgreSQL plans
// a union's branches for reading them whole, so the view (and any union ordered branch by branch)
// sorts all of the warehouse's stock before the first screen. Here the stock rows and the items
// kept without stock are one list the goods are joined to, in one query the server plans for its
// first rows: it walks the goods in code order and reads each item's rows by its code.
const QString SalesListRows = QStringLiteral(
    "select * from (select s.ID, s.DepotNo as FDepotNo, "
    "case when s.ID is null then cast('#' as text) else w.FName end as DepotName, "
    "g.FIncode, g.FName, g.FjName, g.FGuGe, g.FUnit, g.FBZSL, g.FChanDi, g.FCangWei, g.FDemo, "
    "g.FTM, g.FzbCode, g.FLeiBie, c.ClsName, g.FLSJ, g.FPFJ, g.FJQJ, g.FShangXian, g.FXiaXian, "
    "s.FSL, s.FDJ, s.FJE, "
    "case when s.ID is null then cast(0 as numeric) else cast(s.FSL * g.FJQJ as numeric) end as FCBJE "
    "from Goods g "
    "join (select n.id as ID, n.DepotNo, n.Fincode, n.FSL, n.FDJ, n.FJE from NowDepot n "
    "union all select cast(null as integer), cast('#' as text), k.FIncode, cast(0 as numeric(18,4)), "
    "cast(0 as numeric(18,6)), cast(0 as numeric(18,4)) from Goods k "
    "where coalesce(substr(k.FLeiBie, 1, 2), '') <> '01') s on s.Fincode = g.FIncode "
    "left join DepotMsg w on w.FNo = s.DepotNo "
    "left join ClsMsg c on c.FNo = g.FLeiBie "
    "where s.ID is null or substr(g.FLeiBie, 1, 2) = '01') sales");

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
    if (filter.salesList && dialect.isPostgres())
        query.select = SalesListRows;
    return query;
}
