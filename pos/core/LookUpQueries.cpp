/*
 * Builds the look-up window's list queries as ListQuery values: a base select, conditions, an
 * order and named bindings, which helpers such as containsAny and likeTest extend with bound
 * parameters of their own. Typed keywords are trimmed first, and an empty one adds no keyword
 * condition. The goods search adapts to the engine, adding index candidates on SQLite and becoming
 * a materialized search on PostgreSQL. swapGoodsOrder is the one function here that writes,
 * swapping two goods' FSort inside a transaction.
 */
#include "LookUpQueries.h"

#include "common/db/Sql.h"
#include "common/db/SqlDialect.h"
#include "common/db/TransactionGuard.h"

#include <QHash>
#include <QSqlQuery>

namespace LookUpQueries {

namespace {

// Bound as :admin rather than written into the SQL; the staff list leaves out the row of this
// name.
const QString Administrator = QStringLiteral("管理员");
// Bound once as :on and tested by both the card-state and the count-function conditions.
const QString On = QStringLiteral("启用");

// On SQLite the goods whose keyword columns may contain the text come from the goods' trigram
// table and those whose bar code it is from the bar-code index, so a search reads those few goods,
// not the catalogue; the like tests that follow decide. PostgreSQL's trigram indexes serve the
// case-blind like tests themselves.
QString trigramCandidates(const SqlDialect &dialect, ListQuery &query, const QString &keyword)
{
    // Off SQLite, or when trigramPhrase gives nothing, no candidate condition is added and the
    // like tests alone decide.
    const QString phrase = trigramPhrase(keyword);
    if (!dialect.isSqlite() || phrase.isEmpty())
        return {};
    // The fragment also uses :barcode, which goods binds after this call; it only works in a query
    // that binds that name.
    query.bind(QStringLiteral("kwPhrase"), phrase);
    return QStringLiteral("id in (select rowid from Goods_Keywords where Goods_Keywords match :kwPhrase "
                          "union all select id from Goods where FTM=:barcode)");
}

} // namespace

ListQuery goods(const SqlDialect &dialect, const QString &keyword)
{
    ListQuery query{QStringLiteral("select * from Goods"), {}, QStringLiteral("FIncode"), {}};
    const QString k = keyword.trimmed();
    if (!k.isEmpty()) {
        const QString candidates = trigramCandidates(dialect, query, k);
        if (!candidates.isEmpty())
            query.conditions << candidates;
        // A bar code matches only whole, while the code and mnemonic match on any part they
        // contain.
        query.conditions << containsAny(dialect, query, {QStringLiteral("FIncode"), QStringLiteral("FjName")}, k, QStringLiteral("kw"))
                                + QStringLiteral(" or FTM=:barcode");
        query.bind(QStringLiteral("barcode"), k);
    }
    // Goods not in use are left out whether or not a keyword was typed.
    query.conditions << QStringLiteral("isTY=0");
    if (dialect.isPostgres() && !trigramPhrase(k).isEmpty()) {
        // A list's cursor is planned for its first rows: the server would walk the goods in code
        // order and test each, through the whole catalogue when few match. Found first through
        // the trigram and bar-code indexes, the matches are put in order by their codes alone, and
        // only the rows of the screen are read whole.
        query.orderBy.clear();
        // The query built so far becomes the inner search, selecting only id and code by replacing
        // the select text, so the outer join reads full rows only for what the list fetches.
        query.select = QStringLiteral("with ds_found as materialized (%1) select g.* from ds_found join Goods g on g.id=ds_found.ds_id")
                           .arg(query.sql().replace(QStringLiteral("select * from Goods"),
                                                    QStringLiteral("select id as ds_id, FIncode as ds_code from Goods")));
        // The conditions now live inside the inner search; kept here, they would be applied again
        // to the outer select. The bindings stay, as the inner search still names them.
        query.conditions.clear();
        query.orderBy = QStringLiteral("ds_found.ds_code");
    }
    return query;
}

ListQuery entryMatches(const SqlDialect &dialect, const QString &text)
{
    ListQuery query{QStringLiteral("select * from Goods"), {}, QStringLiteral("FIncode"), {}};
    const QString k = text.trimmed();
    query.bind(QStringLiteral("code"), k);
    // Only the mnemonic branch requires goods in use: typing "123" finds a disabled item whose
    // code is 123, but not one whose mnemonic merely contains 123.
    query.conditions << QStringLiteral("FIncode=:code or FTM=:code or ((")
                            + containsAny(dialect, query, {QStringLiteral("FjName")}, k, QStringLiteral("kw"))
                            + QStringLiteral(") and isTY=0)");
    return query;
}

ListQuery goodsOfCategory(const QString &categoryCode)
{
    // The case expression sorts goods without FSort first on both engines, whatever each does with
    // nulls: orders null, 1, 2 list the null one first. The escape clause makes the backslash the
    // pattern's escape character.
    ListQuery query{QStringLiteral("select * from Goods"), {QStringLiteral("FLeiBie like :category escape '\\'")},
                    QStringLiteral("case when FSort is null then 0 else 1 end, FSort, FIncode"), {}};
    query.bind(QStringLiteral("category"), prefixPattern(categoryCode));
    return query;
}

ListQuery stock(const SqlDialect &dialect, const StockFilter &filter)
{
    ListQuery query{QStringLiteral("select * from NowDepot_V"), {}, QStringLiteral("FIncode"), {}};
    limitToWarehouses(query, filter.warehouseNo, filter.rights);
    const QString k = filter.keyword.trimmed();
    if (!k.isEmpty()) {
        // The code is tested as a suffix: keyword "01" matches code "A1001" by code, but "0123"
        // only if its name, mnemonic or model contains it.
        query.bind(QStringLiteral("kwCode"), suffixPattern(k));
        query.conditions << likeTest(dialect, QStringLiteral("FIncode"), QStringLiteral("kwCode")) + QStringLiteral(" or ")
                                + containsAny(dialect, query,
                                              {QStringLiteral("FName"), QStringLiteral("FjName"), QStringLiteral("FGuGe")}, k,
                                              QStringLiteral("kw"));
    }
    // The category is a clicked one, so it is used as given, without trimming.
    if (!filter.category.isEmpty()) {
        query.conditions << QStringLiteral("FLeiBie like :category escape '\\'");
        query.bind(QStringLiteral("category"), prefixPattern(filter.category));
    }
    return query;
}

ListQuery members(const SqlDialect &dialect, const QString &keyword)
{
    ListQuery query{QStringLiteral("select * from ICCardMsg_V"), {}, QStringLiteral("CardNo"), {}};
    const QString k = keyword.trimmed();
    // An empty keyword lists every card.
    if (k.isEmpty())
        return query;
    // The card number and inner code must equal the keyword; the other fields match on contained
    // text.
    query.bind(QStringLiteral("card"), k);
    query.conditions << QStringLiteral("CardNo=:card or CardNNo=:card or ")
                            + containsAny(dialect, query,
                                          {QStringLiteral("HY_Tel"), QStringLiteral("HY_HTel"), QStringLiteral("HY_SFZ"),
                                           QStringLiteral("HY_Name"), QStringLiteral("FTypeName")},
                                          k, QStringLiteral("kw"));
    return query;
}

ListQuery staff(const SqlDialect &dialect, const QString &keyword)
{
    // Every staff row but the administrator, even with an empty keyword.
    ListQuery query{QStringLiteral("select * from PerMsg"), {QStringLiteral("FName<>:admin")}, QStringLiteral("FNo"), {}};
    query.bind(QStringLiteral("admin"), Administrator);
    const QString k = keyword.trimmed();
    if (!k.isEmpty())
        query.conditions << containsAny(dialect, query, {QStringLiteral("FNo"), QStringLiteral("FName"), QStringLiteral("JName")}, k,
                                        QStringLiteral("kw"));
    return query;
}

ListQuery countCards(const SqlDialect &dialect, const CountFilter &filter)
{
    ListQuery query{QStringLiteral("select * from ICCardMsg_V"), {QStringLiteral("CardStat=:on"), QStringLiteral("isJC=:on")},
                    QStringLiteral("CardNo"), {}};
    query.bind(QStringLiteral("on"), On);
    if (!filter.cardType.isEmpty()) {
        query.conditions << QStringLiteral("FTypeName=:type");
        query.bind(QStringLiteral("type"), filter.cardType);
    }
    // The card number is trimmed and matched whole; the card type is used as given.
    if (const QString no = filter.cardNo.trimmed(); !no.isEmpty()) {
        query.conditions << QStringLiteral("CardNo=:card");
        query.bind(QStringLiteral("card"), no);
    }
    // Each containsAny call gets its own prefix, so the name and phone parameters do not collide
    // in one query.
    if (const QString name = filter.name.trimmed(); !name.isEmpty())
        query.conditions << containsAny(dialect, query, {QStringLiteral("HY_Name")}, name, QStringLiteral("name"));
    if (const QString phone = filter.phone.trimmed(); !phone.isEmpty())
        query.conditions << containsAny(dialect, query, {QStringLiteral("HY_HTel")}, phone, QStringLiteral("phone"));
    return query;
}

QString countItemsSql()
{
    // The caller binds :CardNo; the items come in id order.
    return QStringLiteral("select * from ICJiCi_NV where FCardNo=:CardNo order by id");
}

bool swapGoodsOrder(QSqlDatabase db, const QString &code, const QString &neighbourCode)
{
    // Both early returns leave before commit, so nothing is committed for them.
    TransactionGuard tx(db);
    // Read as stored now, in code order, the rows locked until the swap is written.
    QSqlQuery rows = Sql::exec(db,
                               QStringLiteral("select FIncode, FSort from Goods where FIncode in (?, ?) order by FIncode")
                                   + SqlDialect::of(db).rowLockSuffix(),
                               {code, neighbourCode});
    QHash<QString, QVariant> order;
    while (rows.next())
        order.insert(rows.value(0).toString(), rows.value(1));
    // Fewer than two rows: one code is unknown, or both codes are the same and only one row came
    // back.
    if (order.size() != 2)
        return false;
    const QVariant mine = order.value(code);
    const QVariant theirs = order.value(neighbourCode);
    // Equal orders, both null or the same number, have nothing to swap: null and 5 are swapped, 5
    // and 5 are not.
    if (mine.isNull() == theirs.isNull() && (mine.isNull() || mine.toLongLong() == theirs.toLongLong()))
        return false;
    // The updates go in code order, as the locks were taken, and each takes the other's value read
    // before either update.
    const QString first = code < neighbourCode ? code : neighbourCode;
    const QString second = first == code ? neighbourCode : code;
    Sql::exec(db, QStringLiteral("update Goods set FSort=? where FIncode=?"), {order.value(second), first});
    Sql::exec(db, QStringLiteral("update Goods set FSort=? where FIncode=?"), {order.value(first), second});
    tx.commit();
    return true;
}

} // namespace LookUpQueries
