/*
 * Writes the rights in the list below into ModuleMsg, one row per right name, each carrying its
 * group's description and system name. A name is skipped once it is present, so seeding can run
 * again. grantAlongside edits each operator's stored rights list through
 * ModuleRights::rewriteOperators, which hands it the current text and stores what it returns.
 */
#include "ModuleRightsSeeds.h"

#include "common/db/ModuleRights.h"
#include "common/db/RightsList.h"
#include "common/db/Sql.h"

#include <QSqlQuery>
#include <QStringList>

namespace ModuleRightsSeeds {

namespace {

struct Group
{
    const char *name; // 系统名称
    const char *description;
    QStringList rights;
};

const QList<Group> &groups()
{
    // Built once, on the first call, as a function-local static. Because existence is checked by
    // name alone, a right listed in two groups would be inserted only under the first group.
    static const QList<Group> all = {
        {"进销存", "基础设置",
         {"数据字典", "商品目录", "商品目录/添加/修改", "分类设置", "品牌设置", "仓库设置", "部门资料", "员工资料",
          "客户资料", "供应商资料", "工作端设置", "库存报警"}},
        {"进销存", "进货管理", {"采购入库", "采购退货", "采购明细表"}},
        {"进销存", "销售管理", {"销售出库", "销售退货", "调货销售单", "调货销售退单", "销售明细表", "质保期查询"}},
        {"进销存", "仓库管理",
         {"当前库存", "添加组合", "其它入库", "其它出库", "仓库调拨", "仓库盘点", "存货调价"}},
        {"进销存", "财务管理",
         {"应收账款单", "收款单", "应付账款单", "付款单", "按单据付款单", "其它收入单", "费用支出单", "经营状况表",
          "应收应付表"}},
        {"进销存", "促销管理", {"全场折扣", "特价促销"}},
        {"进销存", "系统维护",
         {"账务数据初始化", "期初库存录入", "期初应收账录入", "期初应付账录入", "系统设置", "打印参数设置", "数据备份",
          "数据恢复", "权限设置"}},
        {"会员", "会员管理",
         {"会员卡类型", "会员卡资料", "会员卡储值", "会员卡充次", "积分增减单", "会员卡消费", "会员信息查询", "会员密码修改",
          "会员卡挂失", "会员卡解挂", "会员卡禁用", "会员卡启用", "会员卡换卡", "会员卡储值查询", "会员卡充次查询",
          "会员卡消费查询", "会员卡计次余额查询"}},
        {"前台", "前台",
         {"前台:前台登陆", "前台:前台收款", "前台:收款交班", "前台:销售明细", "前台:收款查询", "前台:销售汇总",
          "前台:挂单解单", "前台:重打小票", "前台:商品档案", "前台:当前库存表", "前台:会员查询", "前台:员工查询",
          "前台:计次余额查询", "前台:参数设置", "前台:修改单价", "前台:修改折扣"}},
    };
    return all;
}

} // namespace

void seed(QSqlDatabase db)
{
    for (const Group &group : groups()) {
        for (const QString &right : group.rights) {
            if (Sql::scalar(db, QStringLiteral("select count(*) from ModuleMsg where 模块名称=?"), {right}).toInt() > 0)
                continue;
            Sql::exec(db, QStringLiteral("insert into ModuleMsg(模块名称,描述,系统名称) values(?,?,?)"),
                      {right, QString::fromUtf8(group.description), QString::fromUtf8(group.name)});
        }
    }
}

void grantAlongside(QSqlDatabase db, const QString &held, const QString &granted)
{
    ModuleRights::rewriteOperators(db, [&](const QString &rights) {
        const QStringList names = RightsList::split(rights);
        // Returned unchanged when the operator lacks held or already has granted, so a second run
        // adds nothing.
        if (!names.contains(held) || names.contains(granted))
            return rights;
        const QString kept = rights.trimmed();
        // The granted name is appended after the trimmed list. A non-empty list gets a comma
        // before it; an empty one gets only the joined name.
        return kept + (kept.isEmpty() ? QString() : QStringLiteral(",")) + RightsList::join({granted});
    });
}

} // namespace ModuleRightsSeeds
