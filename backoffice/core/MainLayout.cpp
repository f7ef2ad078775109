/*
 * Holds the fixed tables the main window builds its menu bar and section pages from. Each table is
 * a function-local static built on its first call and returned by reference, so every caller
 * shares one copy for the whole run. Menu entries mix action object names, plain captions from the
 * header's constants and the separator "-". Section rows pair each section button with its page,
 * panel, button actions and optional report list. The other functions answer small lookups: one
 * entry's submenu, one changed button caption, and the menus and entries that depend on whether
 * the accounts are open.
 */
#include "MainLayout.h"

namespace MainLayout {

const QList<Menu> &menus()
{
    // The list order is the menu order. Some actions appear in several menus: BS_ProviderMsg is in
    // both the first and the second menu. The last menu has the Navigation caption as its title
    // and as its only entry.
    static const QList<Menu> all = {
        {QStringLiteral("基础设置"),
         {"BS_DataDictionary", "-", "BS_GoodsMsg", "BS_ClsMsg", "BS_PinPaiMsg", "BS_DepotMsg", "BS_BMMsg", "BS_PerMsg",
          "BS_PosMsg", "-", "BS_ClientMsg", "BS_ProviderMsg"}},
        {QStringLiteral("进货管理"), {"A_CGGoDepot", "A_CGTuiDepot", "A_CW_ShiFu", "BS_ProviderMsg", "-", "A_CGGoDepotMX"}},
        {QStringLiteral("销售管理"),
         {"A_XS_XSOutDepot", "A_XS_XTOutDepot", "A_XS_TiaoXiao", "A_XS_TiaoXiaoT", "-", "A_XS_OutDepotMX", "A_XS_ZBQFind",
          "-", "BS_ClientMsg", "BS_DepotMsg", "BS_PinPaiMsg"}},
        {QStringLiteral("仓库管理"),
         {"A_Depot_NowDepot", "A_Depot_TiaoDepot", "A_Depot_PanDepot", "A_Depot_TiaoJia", "-", "A_Depot_JXCHZ"}},
        {QStringLiteral("会员管理"),
         {"A_ICCardType", "A_ICCardMsg", "-", "A_ICXiaoFei", "A_ICXiaoFei_Find", "-", "A_ICChuZhi", "A_ICChuZhi_Find", "-",
          "A_ICJiCi", "A_ICJiCi_Find", "A_ICJiCi_NFind", "-", "A_ICJiFen", "A_ICFind", "A_ICShengRiTX", "A_ICEditPass"}},
        {QStringLiteral("促销管理"), {"A_CX_ZheKou", "A_CX_TeJia"}},
        {QStringLiteral("财务管理"),
         {"A_CW_YingShou", "A_CW_ShiShou", "-", "A_CW_YingFu", "A_CW_ShiFu", "A_CW_DJFuKuan", "-", "A_CW_QTShouRu",
          "A_CW_QTZhiChu", "-", "A_CW_JYZK", "A_CW_YSYF"}},
        {QStringLiteral("系统维护"),
         {"Sys_ChuShiHua", OpenAccounts, "-", OpeningData, "-", "A_SysSet", "Sys_DataBeiFen", "Sys_DataHuiFu", "A_UserSet",
          OperatorPassword, "-", Quit}},
        {QStringLiteral("帮助"), {Manual, "-", About}},
        {Navigation, {Navigation}},
    };
    return all;
}

QStringList submenu(const QString &entry)
{
    // Only OpeningData has a submenu, listing three actions; every other entry gets an empty list.
    if (entry == OpeningData)
        return {QStringLiteral("Sys_KuCunCSH"), QStringLiteral("Sys_YSCSH"), QStringLiteral("Sys_YFCSH")};
    return {};
}

const QList<Section> &sections()
{
    // Each row fills Section's fields in declaration order: button, caption, page, panel, buttons,
    // reportList, reportSource, needsOpenAccounts. The report-centre row has a report list but no
    // buttons. The exit row leaves every field but button and caption empty. Only the
    // report-centre row has a report source that differs from its caption.
    static const QList<Section> all = {
        {"SpeedButton1", QStringLiteral("基本资料"), "BasicMsg", "Panel5",
         {"BS_GoodsMsg", "BS_ClsMsg", "BS_PinPaiMsg", "BS_DepotMsg", "BS_BMMsg", "BS_PerMsg", "BS_PosMsg"}, {}, {}, false},
        {"SpeedButton3", QStringLiteral("进货管理"), "JinHuo", "Panel7",
         {"A_CGGoDepot", "A_CGTuiDepot", "A_CW_ShiFu", "BS_ProviderMsg"}, "LV_JinHuo", QStringLiteral("进货管理"), true},
        {"SpeedButton2", QStringLiteral("销售管理"), "XiaoShou", "Panel6",
         {"A_XS_XSOutDepot", "A_XS_XTOutDepot", "A_XS_TiaoXiao", "A_XS_TiaoXiaoT", "A_XS_ZBQFind", "BS_DepotMsg",
          "BS_PinPaiMsg", "BS_ClientMsg"},
         "LV_XiaoShou", QStringLiteral("销售管理"), true},
        {"SpeedButton4", QStringLiteral("仓库管理"), "CangKu", "Panel8",
         {"A_Depot_NowDepot", "A_Depot_QTGoDepot", "A_Depot_QTOutDepot", "A_Depot_TiaoDepot", "A_Depot_PanDepot",
          "A_Depot_TiaoJia", "A_Depot_JXCHZ"},
         "LV_Depot", QStringLiteral("仓库管理"), true},
        {"TeThemeButton2", QStringLiteral("会员管理"), "ICCard", "Panel12",
         {"A_ICCardType", "A_ICCardMsg", "A_ICXiaoFei", "A_ICChuZhi", "A_ICJiCi", "A_ICJiFen", "A_ICFind", "A_ICEditPass"},
         "LV_HuiYuan", QStringLiteral("会员管理"), true},
        {"SpeedButton5", QStringLiteral("财务管理"), "CaiWu", "Panel9",
         {"A_CW_ShiShou", "A_CW_YingShou", "A_CW_ShiFu", "A_CW_YingFu", "A_CW_QTZhiChu", "A_CW_QTShouRu", "A_CW_JYZK",
          "A_CW_YSYF"},
         "LV_CaiWu", QStringLiteral("财务管理"), true},
        {"SpeedButton6", QStringLiteral("报表中心"), "BaoBiao", "Panel10", {}, "LV_Report", QStringLiteral("报表管理"), true},
        {"SpeedButton8", QStringLiteral("系统维护"), "XiTong", "Panel11",
         {"A_SysSet", "Sys_DataBeiFen", OperatorPassword, "A_UserSet"}, {}, {}, false},
        {"SpeedButton9", QStringLiteral("退出系统"), {}, {}, {}, {}, {}, false},
    };
    return all;
}

QString pageButtonCaption(const QString &entry, const QString &actionCaption)
{
    // Only A_Depot_JXCHZ gets a fixed caption; every other entry keeps the caption passed in.
    if (entry == QLatin1String("A_Depot_JXCHZ"))
        return QStringLiteral("进销存变动表");
    return actionCaption;
}

const QStringList &menusNeedingOpenAccounts()
{
    // These strings are the same texts as titles in menus(), so renaming a menu there means
    // renaming it here too.
    static const QStringList titles = {QStringLiteral("销售管理"), QStringLiteral("进货管理"), QStringLiteral("仓库管理"),
                                       QStringLiteral("财务管理"), QStringLiteral("会员管理")};
    return titles;
}

const QStringList &entriesBeforeOpening()
{
    // Both values are plain-entry constants from the system-maintenance menu, not action names.
    static const QStringList entries = {OpenAccounts, OpeningData};
    return entries;
}

} // namespace MainLayout
