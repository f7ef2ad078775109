/*
 * Gives the layout of the till's settings window as a fixed list of tabs. Each tab has a caption
 * and groups that place named setting controls in boxes, some under a title and some without one.
 * The general, sales, card and front-desk tabs are built here. The scale tab and the peripheral,
 * payment-window, tender and discount groups come from shared SettingsLayout helpers.
 */
#include "TillSettingsLayout.h"

namespace TillSettingsLayout {

namespace {

using namespace SettingsLayout;
using Place = Group::Place;

Tab general()
{
    return {QStringLiteral("常规"),
            {{{}, Place::Box, rows({"Edit8"})},
             {QStringLiteral("输入规则设置"),
              Place::Box,
              rows({"CG_SRKeHuGuZe", "CG_SRGongYingShangGZ", "CG_SRBuMenGZ", "CG_SRFuZeRenGZ"})},
             {{},
              Place::Box,
              rows({"CG_HuoKuanQueRen", "CG_KuCunTiXing", "CG_FuKuCun", "CG_blKuCun", "CG_KuCunXianShi",
                    "XS_DChengBen", "CG_SPXSJinJia"})}}};
}

Tab sales()
{
    return {QStringLiteral("销售"),
            {{{},
              Place::Box,
              rows({"XS_ShouJiaType", "XS_MRShouKuanFS", "XS_YWYGuZe", "XS_SaveDaYin", "XS_GongSiName",
                    "XS_MoRenDJType", "XS_XSMXFS"})}}};
}

Tab cards()
{
    // The card group comes first, and the shared discount, recharge and points groups follow it on
    // the same tab.
    return {QStringLiteral("会员卡储值/积分/折扣"),
            QList<Group>{{QStringLiteral("会员卡设置"), Place::Box, rows({"HYK_SRGZ", "HYK_PL"})}}
                + discountRechargePointsGroups()};
}

Tab frontDesk()
{
    return {QStringLiteral("前台"),
            {{QStringLiteral("基本设置"), Place::Box, rows({"QT_SKMS", "QT_MRKH", "QT_SSWR"})},
             paymentWindowGroup(),
             tendersGroup(),
             {QStringLiteral("传输设置"), Place::Box, rows({"Local_CSMS", "Local_CSPL"})}}};
}

} // namespace

const QList<SettingsLayout::Tab> &tabs()
{
    // Built once on the first call; every later call returns this same list, and its order is the
    // order of the tabs.
    static const QList<SettingsLayout::Tab> all = {
        general(), sales(), cards(), scaleTab(), {QStringLiteral("外设"), {cashDrawerGroup(), poleDisplayGroup(true)}},
        frontDesk()};
    return all;
}

} // namespace TillSettingsLayout
