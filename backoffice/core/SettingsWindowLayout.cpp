/*
 * Builds the tab list of the back office's settings window from SettingsLayout's helpers. Each tab
 * is a caption plus groups; each group has a caption, a placement and rows named by setting keys.
 * Some groups and the scale tab come ready-made from SettingsLayout. The list is built once, on
 * the first call of tabs(), and shared after that.
 */
#include "SettingsWindowLayout.h"

namespace SettingsWindowLayout {

namespace {

using namespace SettingsLayout;
using Place = Group::Place;

Tab general()
{
    QList<Row> shown = rows({"CG_HuoKuanQueRen", "CG_WSHPrint", "CG_KuCunTiXing", "CG_FuKuCun", "CG_blKuCun",
                             "CG_KuCunXianShi", "XS_DChengBen", "CG_SPXSJinJia", "CG_KCXSJinJia", "Edit8"});
    // XS_DepotName is built as a Row by hand, not through rows(), so that its third field can be
    // set to true.
    shown << Row{QStringLiteral("XS_DepotName"), label(QStringLiteral("XS_DepotName")), true};
    // The tender rows use the SFK_ key prefix and sit in a hidden box under the first, captionless
    // group.
    return {QStringLiteral("常规"),
            {{{}, Place::Box, shown},
             {QStringLiteral("收款/付款方式"), Place::HiddenBox, tenderRows(QStringLiteral("SFK_"), false)}}};
}

Tab sales()
{
    return {QStringLiteral("销售"),
            {{{},
              Place::Box,
              rows({"XS_ShouJiaType", "XS_MRShouKuanFS", "XS_SaveDaYin", "XS_GongSiName", "XS_MoRenDJType",
                    "XS_XSMXFS", "XS_ZheKou"})}}};
}

Tab coding()
{
    return {QStringLiteral("编码规则"),
            {{QStringLiteral("商品"), Place::Box, rows({"BM_SPGZ", "BM_SPWS", "BM_SPQZ"})},
             {QStringLiteral("服务项目"), Place::Box, rows({"BM_XMGZ", "BM_XMWS", "BM_XMQZ"})},
             {QStringLiteral("客户"), Place::Box, rows({"BM_KHGZ", "BM_KHWS"})},
             {QStringLiteral("供应商"), Place::Box, rows({"BM_HSGZ", "BM_HSWS"})},
             {QStringLiteral("员工"), Place::Box, rows({"BM_YGGZ", "BM_YGWS", "BM_YGQZ"})}}};
}

Tab cards()
{
    return {QStringLiteral("会员卡储值/积分/折扣"),
            QList<Group>{{QStringLiteral("会员卡设置"), Place::Box, rows({"HYK_SRGZ", "HYK_PL", "HYK_SRTX"})}}
                + discountRechargePointsGroups()};
}

Tab devices()
{
    return {QStringLiteral("外设"), {cashDrawerGroup(), poleDisplayGroup(false)}};
}

Tab frontDesk()
{
    return {QStringLiteral("前台"),
            {{QStringLiteral("基本设置"), Place::Box, rows({"QT_MRKH", "QT_SSWR"})}, paymentWindowGroup(),
             tendersGroup()}};
}

} // namespace

const QList<SettingsLayout::Tab> &tabs()
{
    // The list order is the tab order; scaleTab comes from SettingsLayout, not from this file.
    static const QList<SettingsLayout::Tab> all = {general(), sales(), coding(), cards(), scaleTab(), devices(), frontDesk()};
    return all;
}

} // namespace SettingsWindowLayout
