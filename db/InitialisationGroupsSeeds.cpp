#include "InitialisationGroupsSeeds.h"

#include "common/db/Sql.h"

namespace InitialisationGroupsSeeds {

namespace {

struct Group
{
    const char *name;    // SName
    const char *tables;  // tName
    int offered;         // XS
    const char *module;  // ModName
};

// Every business table is in one group, or is emptied by the initialisation itself (the journal
// JXCMX and the ledgers ShouKuan, FuKuan, QTShouRu, QTZhiChu), or is kept on purpose: settings and
// value lists (DataDictionary), rights (ModuleMsg), print settings, the users' reports and their
// catalogue (OutReport, OutTable, OutField, R_SQL), the operation log, the product row, these
// groups and the schema version. The card keys and the goods' keyword index follow their tables.
// ProviderMsg is a view over ClientMsg, so the trading units are one table.
const Group Groups[] = {
    {"0",
     "NowDepot,CG_GoDepot_M,CG_GoDepot_D,XS_OutDepot_M,XS_OutDepot_D,TiaoDepot_M,TiaoDepot_D,PanDepot_M,PanDepot_D,"
     "TiaoJia_M,TiaoJia_D,TiaoXiao_M,TiaoXiao_D,QT_GoDepot_M,QT_GoDepot_D,QT_OutDepot_M,QT_OutDepot_D,"
     "PS_OutDepot_M,PS_OutDepot_D,ICChuZhi,ICJiFen,ICJiCi_M,ICJiCi_D,ICXiaoFei_M,ICXiaoFei_D,SK_RiJie",
     0, "进销存"},
    {"商品资料", "Goods,ClsMsg,PinPaiMsg,GroupMsg", 1, "进销存"},
    {"促销资料", "CuXiao,CuXiao_D", 1, "进销存"},
    {"往来单位", "ClientMsg", 1, "进销存"},
    // Alone in its group, so that the administrator stays.
    {"员工资料", "PerMsg", 1, "进销存"},
    {"仓库资料", "DepotMsg", 1, "进销存"},
    {"部门资料", "ClsygMsg", 1, "进销存"},
    {"收支类型", "FeiYongMsg", 1, "进销存"},
    {"会员资料", "ICCardType,ICCardMsg,ICJiCi_N", 1, "会员"},
    {"前台数据", "PosMsg", 1, "前台"},
};

} // namespace

void seed(QSqlDatabase db)
{
    for (const Group &group : Groups) {
        const QString name = QString::fromUtf8(group.name);
        if (Sql::scalar(db, QStringLiteral("select count(*) from ChuSH where SName=?"), {name}).toInt() > 0)
            continue;
        Sql::exec(db, QStringLiteral("insert into ChuSH(SName,tName,XS,ModName) values(?,?,?,?)"),
                  {name, QString::fromLatin1(group.tables), group.offered, QString::fromUtf8(group.module)});
    }
}

} // namespace InitialisationGroupsSeeds
