#include "TillSettingsLayout.h"

namespace TillSettingsLayout {

namespace {

using namespace SettingsLayout;
using Place = Group::Place;

Tab general()
{
    return {QStringLiteral("常规"),
            {{{}, Place::Box, {{"Edit8", QStringLiteral("连锁店编号：")}}},
             {QStringLiteral("输入规则设置"),
              Place::Box,
              {{"CG_SRKeHuGuZe", QStringLiteral("输入客户规则")},
               {"CG_SRGongYingShangGZ", QStringLiteral("输入供应商规则")},
               {"CG_SRBuMenGZ", QStringLiteral("输入部门规则")},
               {"CG_SRFuZeRenGZ", QStringLiteral("输入负责人规则")}}},
             {{},
              Place::Box,
              {{"CG_HuoKuanQueRen", QStringLiteral("采购货款校验")},
               {"CG_KuCunTiXing", QStringLiteral("警戒库存提醒")},
               {"CG_FuKuCun", QStringLiteral("不允许负库存")},
               {"CG_blKuCun", QStringLiteral("保留库存")},
               {"CG_KuCunXianShi", QStringLiteral("库存显示规则")},
               {"XS_DChengBen", QStringLiteral("不低于成本出库")},
               {"CG_SPXSJinJia", QStringLiteral("商品目录是否显示成本价")}}}}};
}

Tab sales()
{
    return {QStringLiteral("销售"),
            {{{},
              Place::Box,
              {{"XS_ShouJiaType", QStringLiteral("售价类型")},
               {"XS_MRShouKuanFS", QStringLiteral("默认收款方式")},
               {"XS_YWYGuZe", QStringLiteral("业务员规则")},
               {"XS_SaveDaYin", QStringLiteral("保存后打印")},
               {"XS_GongSiName", QStringLiteral("打印公司名称")},
               {"XS_MoRenDJType", QStringLiteral("默认单据类型")},
               {"XS_XSMXFS", QStringLiteral("销售明细允许为负数")}}}}};
}

Tab cards()
{
    return {QStringLiteral("会员卡储值/积分/折扣"),
            QList<Group>{{QStringLiteral("会员卡设置"),
                          Place::Box,
                          {{"HYK_SRGZ", QStringLiteral("刷卡规则")}, {"HYK_PL", QStringLiteral("录入频率(毫秒)")}}}}
                + discountRechargePointsGroups()};
}

Tab frontDesk()
{
    return {QStringLiteral("前台"),
            {{QStringLiteral("基本设置"),
              Place::Box,
              {{"QT_SKMS", QStringLiteral("收款模式")},
               {"QT_MRKH", QStringLiteral("前台收款默认客户")},
               {"QT_SSWR", QStringLiteral("单品金额规则")}}},
             paymentWindowGroup(),
             tendersGroup(),
             {QStringLiteral("传输设置"),
              Place::Box,
              {{"Local_CSMS", QStringLiteral("传输模式")}, {"Local_CSPL", QStringLiteral("传输频率")}}}}};
}

} // namespace

const QList<SettingsLayout::Tab> &tabs()
{
    static const QList<SettingsLayout::Tab> all = {
        general(), sales(), cards(), scaleTab(), {QStringLiteral("外设"), {cashDrawerGroup(), poleDisplayGroup(true)}},
        frontDesk()};
    return all;
}

} // namespace TillSettingsLayout
