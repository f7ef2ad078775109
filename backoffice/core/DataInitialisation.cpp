#include "DataInitialisation.h"

#include "ModuleGroups.h"
#include "common/db/DbError.h"
#include "common/db/Sql.h"
#include "common/db/SqlDialect.h"
#include "common/db/TransactionGuard.h"
#include "common/text/SplitStr.h"

namespace DataInitialisation {

namespace {

// Rows that survive wherever their table is emptied: the administrator, the settings and the
// department root.
struct KeptRows
{
    const char *table;
    const char *column;
    const char *value;
};
const KeptRows Kept[] = {
    {"PerMsg", "FName", "管理员"},
    {"DataDictionary", "名称", "系统设置"},
    {"ClsygMsg", "FNo", "01"},
};

struct Root
{
    const char *table;
    const char *no;
    const char *name;
    const char *type;
};
const Root Roots[] = {
    {"ClsMsg", "01", "库存商品", "库存"},
    {"ClsMsg", "02", "服务项目", "服务"},
    {"ClsygMsg", "01", "全部部门", ""},
};

struct Group
{
    QString name;
    QStringList tables;
};

QString marks(qsizetype count)
{
    QStringList list;
    for (qsizetype i = 0; i < count; ++i)
        list << QStringLiteral("?");
    return list.join(u',');
}

QList<Group> readGroups(QSqlDatabase db, const QStringList &names)
{
    QVariantList params;
    for (const QString &name : names)
        params << name;
    params << AlwaysEmptied;
    QSqlQuery query = Sql::exec(db, QStringLiteral("select SName,tName from ChuSH where SName in (%1) order by id")
                                        .arg(marks(params.size())),
                                params);
    QList<Group> groups;
    while (query.next()) {
        Group group{query.value(0).toString(), {}};
        for (const QString &part : text::SplitStr(query.value(1).toString(), QStringLiteral(","))) {
            if (!part.trimmed().isEmpty())
                group.tables << part.trimmed();
        }
        groups << group;
    }
    return groups;
}

// Table names are pasted into the statements, so each must be a plain name of a table of the
// store: a view would write through to another table, or fail only halfway.
void requireTables(QSqlDatabase db, const QList<Group> &groups)
{
    const SqlDialect dialect = SqlDialect::of(db);
    for (const Group &group : groups) {
        for (const QString &table : group.tables) {
            if (!Sql::isIdentifier(table) || !dialect.baseTableExists(db, table))
                throw DbError(QStringLiteral("initialisation group %1 names no table of the store: %2").arg(group.name, table));
        }
    }
}

void empty(QSqlDatabase db, const QString &table)
{
    for (const KeptRows &kept : Kept) {
        if (table.compare(QLatin1String(kept.table), Qt::CaseInsensitive) == 0) {
            Sql::exec(db, QStringLiteral("delete from %1 where coalesce(%2,'')<>?").arg(table, QString::fromUtf8(kept.column)),
                      {QString::fromUtf8(kept.value)});
            return;
        }
    }
    Sql::exec(db, QStringLiteral("delete from ") + table);
}

void restoreRoots(QSqlDatabase db)
{
    for (const Root &root : Roots) {
        const QString table = QString::fromLatin1(root.table);
        const QString no = QString::fromLatin1(root.no);
        if (Sql::scalar(db, QStringLiteral("select count(*) from %1 where FNo=?").arg(table), {no}).toInt() > 0)
            continue;
        Sql::exec(db, QStringLiteral("insert into %1(ClsName,FNo,ClsType) values(?,?,?)").arg(table),
                  {QString::fromUtf8(root.name), no, QString::fromUtf8(root.type)});
    }
}

} // namespace

QStringList offeredGroups(QSqlDatabase db)
{
    const QStringList &modules = ModuleGroups::ModGroupFilter();
    QVariantList params;
    for (const QString &module : modules)
        params << module;
    QSqlQuery query = Sql::exec(
        db, QStringLiteral("select SName from ChuSH where XS=1 and ModName in (%1) order by id").arg(marks(params.size())),
        params);
    QStringList names;
    while (query.next())
        names << query.value(0).toString();
    return names;
}

void initialise(QSqlDatabase db, const QStringList &groupsToEmpty, const Progress &progress)
{
    TransactionGuard tx(db);
    const QList<Group> groups = readGroups(db, groupsToEmpty);
    requireTables(db, groups);
    const int total = int(groups.size());
    if (progress)
        progress(0, total);

    // Postings lock the goods before the stock rows, and so does this: a posting that runs at the
    // same time waits for the end instead of deadlocking with it. The goods' in-use marks and
    // costs start at nothing in any case.
    Sql::exec(db, QStringLiteral("update Goods set isFlag=0,FJQJ=0"));
    int done = 0;
    for (const Group &group : groups) {
        for (const QString &table : group.tables)
            empty(db, table);
        if (progress)
            progress(++done, total);
    }

    // A category or brand is free when no goods names it; goods without one block nothing.
    Sql::exec(db, QStringLiteral("update ClsMsg set isFlag=0 where not exists (select 1 from Goods where Goods.FLeiBie=ClsMsg.FNo)"));
    Sql::exec(db, QStringLiteral("update PinPaiMsg set isFlag=0 "
                                 "where not exists (select 1 from Goods where Goods.FPinPai=PinPaiMsg.FName)"));
    // Providers are rows of ClientMsg too.
    for (const char *table : {"DepotMsg", "PerMsg", "ClientMsg"})
        Sql::exec(db, QStringLiteral("update %1 set isFlag=0").arg(QLatin1String(table)));
    Sql::exec(db, QStringLiteral("update CorvaneSoft set isKaiZhang=0"));
    restoreRoots(db);
    for (const char *table : {"ShouKuan", "FuKuan", "QTShouRu", "QTZhiChu", "JXCMX"})
        Sql::exec(db, QStringLiteral("delete from ") + QLatin1String(table));
    tx.commit();
}

} // namespace DataInitialisation
