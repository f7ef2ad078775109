#include "SettingsWindowLayout.h"

namespace SettingsWindowLayout {

namespace {

using namespace SettingsLayout;
using Place = Group::Place;

Tab general()
{
    return {QStringLiteral("常规"),
            {{{},
              Place::Box,
              {{"CG_HuoKuanQueRen", QStringLiteral("采购货款校验")},
               {"CG_WSHPrint", QStringLiteral("未审核单据打印")},
               {"CG_KuCunTiXing", QStringLiteral("警戒库存提醒")},
               {"CG_FuKuCun", QStringLiteral("不允许负库存")},
               {"CG_blKuCun", QStringLiteral("保留库存")},
               {"CG_KuCunXianShi", QStringLiteral("库存显示规则")},
               {"XS_DChengBen", QStringLiteral("不低于成本出库")},
               {"CG_SPXSJinJia", QStringLiteral("商品目录是否显示成本价")},
               {"CG_KCXSJinJia", QStringLiteral("库存查询是否显示成本价")},
               {"Edit8", QStringLiteral("连锁店编号：")},
               {"XS_DepotName", QStringLiteral("默认仓库"), true}}},
             {QStringLiteral("收款/付款方式"), Place::HiddenBox, tenderRows(QStringLiteral("SFK_"), false)}}};
}

Tab sales()
{
    return {QStringLiteral("销售"),
            {{{},
              Place::Box,
              {{"XS_ShouJiaType", QStringLiteral("售价类型")},
               {"XS_MRShouKuanFS", QStringLiteral("默认收款方式")},
               {"XS_SaveDaYin", QStringLiteral("保存后打印")},
               {"XS_GongSiName", QStringLiteral("打印公司名称")},
               {"XS_MoRenDJType", QStringLiteral("默认单据类型")},
               {"XS_XSMXFS", QStringLiteral("销售明细允许为负数")},
               {"XS_ZheKou", QStringLiteral("整单折扣")}}}}};
}

Tab coding()
{
    const QString rule = QStringLiteral("编码规则");
    const QString digits = QStringLiteral("编码位数");
    const QString prefix = QStringLiteral("编码前缀");
    return {QStringLiteral("编码规则"),
            {{QStringLiteral("商品"), Place::Box, {{"BM_SPGZ", rule}, {"BM_SPWS", digits}, {"BM_SPQZ", prefix}}},
             {QStringLiteral("服务项目"), Place::Box, {{"BM_XMGZ", rule}, {"BM_XMWS", digits}, {"BM_XMQZ", prefix}}},
             {QStringLiteral("客户"), Place::Box, {{"BM_KHGZ", rule}, {"BM_KHWS", digits}}},
             {QStringLiteral("供应商"), Place::Box, {{"BM_HSGZ", rule}, {"BM_HSWS", digits}}},
             {QStringLiteral("员工"), Place::Box, {{"BM_YGGZ", rule}, {"BM_YGWS", digits}, {"BM_YGQZ", prefix}}}}};
}

Tab cards()
{
    return {QStringLiteral("会员卡储值/积分/折扣"),
            QList<Group>{{QStringLiteral("会员卡设置"),
                          Place::Box,
                          {{"HYK_SRGZ", QStringLiteral("刷卡规则")},
                           {"HYK_PL", QStringLiteral("录入频率(毫秒)")},
                           {"HYK_SRTX", QStringLiteral("会员生日提醒")}}}}
                + discountRechargePointsGroups()};
}

Tab devices()
{
    return {QStringLiteral("外设"), {cashDrawerGroup(), poleDisplayGroup(false)}};
}

Tab frontDesk()
{
    return {QStringLiteral("前台"),
            {{QStringLiteral("基本设置"),
              Place::Box,
              {{"QT_MRKH", QStringLiteral("前台收款默认客户")}, {"QT_SSWR", QStringLiteral("单品金额规则")}}},
             paymentWindowGroup(),
             tendersGroup()}};
}

} // namespace

const QList<SettingsLayout::Tab> &tabs()
{
    static const QList<SettingsLayout::Tab> all = {general(), sales(), coding(), cards(), scaleTab(), devices(), frontDesk()};
    return all;
}

} // namespace SettingsWindowLayout
