/*
 * Builds the case-blind indexes of schema step 4, one table and column at a time from keys(). Each
 * name is checked as an identifier, since it is pasted into SQL text. Where the index is to be
 * unique, the rows are first searched for two codes that share a case-blind key, so the DbError
 * can name them. Then the index is made over the dialect's index columns.
 */
#include "CaseBlindKeys.h"

#include "common/db/CodeKeys.h"
#include "common/db/DbError.h"
#include "common/db/Sql.h"
#include "common/db/SqlDialect.h"

#include <QSqlQuery>

namespace CaseBlindKeys {

namespace {

// Two codes of `key` that differ in letter case only; empty when there are none.
QStringList clashingCodes(QSqlDatabase db, const Key &key, const QString &keySql)
{
    // Rows are grouped by the case-blind key; a group holding more than one distinct spelling is a
    // clash, and its min and max are two of those spellings (for example "ab1" and "AB1"). Only
    // the first group found is reported.
    const QString sql = QStringLiteral("select min(%1), max(%1) from %2 where %1 is not null "
                                       "group by %3 having count(distinct %1)>1 limit 1")
                            .arg(key.column, key.table, keySql);
    QSqlQuery clash = Sql::exec(db, sql);
    if (!clash.next())
        return {};
    return {clash.value(0).toString(), clash.value(1).toString()};
}

} // namespace

const QList<Key> &keys()
{
    // Built once, on the first call. The four entries marked false get a plain index and skip the
    // clash check.
    static const QList<Key> all = {
        {"Goods", "FIncode", true},       {"ClsMsg", "FNo", true},         {"ClsygMsg", "FNo", true},
        {"DepotMsg", "FNo", true},        {"PosMsg", "FName", true},       {"PerMsg", "FNo", true},
        {"ClientMsg", "FNo", true},       {"CG_GoDepot_M", "DH", true},    {"XS_OutDepot_M", "DH", true},
        {"TiaoDepot_M", "DH", true},      {"PanDepot_M", "DH", true},      {"TiaoJia_M", "DH", true},
        {"TiaoXiao_M", "DH", true},       {"QT_GoDepot_M", "DH", true},    {"QT_OutDepot_M", "DH", true},
        {"ShouKuan", "FDH", false},       {"FuKuan", "FDH", false},        {"QTShouRu", "DH", true},
        {"QTZhiChu", "DH", true},         {"ICChuZhi", "DH", false},       {"ICJiFen", "DH", false},
        {"ICJiCi_M", "DH", true},         {"ICXiaoFei_M", "DH", true},     {"CuXiao", "CXBH", true},
        {"SK_RiJie", "BCID", true},
    };
    return all;
}

QString indexName(const Key &key)
{
    return key.table + u'_' + key.column + QStringLiteral("_CaseBlind");
}

void create(QSqlDatabase db)
{
    const SqlDialect dialect = SqlDialect::of(db);
    for (const Key &key : keys()) {
        Sql::requireIdentifier(key.table);
        Sql::requireIdentifier(key.column);
        const QString keySql = CodeKeys::keyOf(dialect, key.column);
        if (key.unique) {
            const QStringList clash = clashingCodes(db, key, keySql);
            if (!clash.isEmpty())
                throw DbError(QStringLiteral("%1.%2 holds \"%3\" and \"%4\", one code in two letter cases; "
                                             "give one of them another code and upgrade again")
                                  .arg(key.table, key.column, clash[0], clash[1]));
        }
        // For Goods this gives "create unique index Goods_FIncode_CaseBlind on Goods(...)".
        Sql::run(db, QStringLiteral("create %1index %2 on %3(%4)")
                         .arg(key.unique ? QStringLiteral("unique ") : QString(), indexName(key), key.table,
                              CodeKeys::indexColumns(dialect, key.column)));
    }
}

} // namespace CaseBlindKeys
