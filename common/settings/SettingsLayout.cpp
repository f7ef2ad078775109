/*
 * Builds the placement data of the settings windows from one label table. label looks a name up in
 * that table, rows pairs names with their labels in the given order, and the tab and group
 * builders wrap those Rows into Groups and Tabs. A name missing from the table gets an empty
 * label. tenderRows builds its names from a prefix and takes its labels from its own pairs rather
 * than from the table.
 */
#include "SettingsLayout.h"

#include <QHash>
#include <utility>

namespace SettingsLayout {

namespace {

using Place = Group::Place;

const QHash<QString, QString> &labels()
{
    // The table is built once, on the first call. Its keys are matched with case, unlike the names
    // in Settings, and labels such as 编码规则 repeat, so only the group tells those rows apart.
    static const QHash<QString, QString> all = {
        {"Edit8", QStringLiteral("连锁店编号：")},
        {"CG_SRKeHuGuZe", QStringLiteral("输入客户规则")},
        {"CG_SRGongYingShangGZ", QStringLiteral("输入供应商规则")},
        {"CG_SRBuMenGZ", QStringLiteral("输入部门规则")},
        {"CG_SRFuZeRenGZ", QStringLiteral("输入负责人规则")},
        {"CG_HuoKuanQueRen", QStringLiteral("采购货款校验")},
        {"CG_WSHPrint", QStringLiteral("未审核单据打印")},
        {"CG_KuCunTiXing", QStringLiteral("警戒库存提醒")},
        {"CG_FuKuCun", QStringLiteral("不允许负库存")},
        {"CG_blKuCun", QStringLiteral("保留库存")},
        {"CG_KuCunXianShi", QStringLiteral("库存显示规则")},
        {"XS_DChengBen", QStringLiteral("不低于成本出库")},
        {"CG_SPXSJinJia", QStringLiteral("商品目录是否显示成本价")},
        {"CG_KCXSJinJia", QStringLiteral("库存查询是否显示成本价")},
        {"XS_DepotName", QStringLiteral("默认仓库")},
        {"XS_ShouJiaType", QStringLiteral("售价类型")},
        {"XS_MRShouKuanFS", QStringLiteral("默认收款方式")},
        {"XS_YWYGuZe", QStringLiteral("业务员规则")},
        {"XS_SaveDaYin", QStringLiteral("保存后打印")},
        {"XS_GongSiName", QStringLiteral("打印公司名称")},
        {"XS_MoRenDJType", QStringLiteral("默认单据类型")},
        {"XS_XSMXFS", QStringLiteral("销售明细允许为负数")},
        {"XS_ZheKou", QStringLiteral("整单折扣")},
        {"BM_SPGZ", QStringLiteral("编码规则")},
        {"BM_SPWS", QStringLiteral("编码位数")},
        {"BM_SPQZ", QStringLiteral("编码前缀")},
        {"BM_XMGZ", QStringLiteral("编码规则")},
        {"BM_XMWS", QStringLiteral("编码位数")},
        {"BM_XMQZ", QStringLiteral("编码前缀")},
        {"BM_KHGZ", QStringLiteral("编码规则")},
        {"BM_KHWS", QStringLiteral("编码位数")},
        {"BM_HSGZ", QStringLiteral("编码规则")},
        {"BM_HSWS", QStringLiteral("编码位数")},
        {"BM_YGGZ", QStringLiteral("编码规则")},
        {"BM_YGWS", QStringLiteral("编码位数")},
        {"BM_YGQZ", QStringLiteral("编码前缀")},
        {"HYK_SRGZ", QStringLiteral("刷卡规则")},
        {"HYK_PL", QStringLiteral("录入频率(毫秒)")},
        {"HYK_SRTX", QStringLiteral("会员生日提醒")},
        {"ZK_ZKGuZe", QStringLiteral("折扣规则")},
        {"ZK_ZKL", QStringLiteral("最低折扣率(%)")},
        {"CZ_GuiZe", QStringLiteral("储值规则")},
        {"CZ_GongShi", QStringLiteral("优惠公式")},
        {"JF_GuiZe", QStringLiteral("积分规则")},
        {"JF_GongShi", QStringLiteral("积分公式")},
        {"JF_FangShi", QStringLiteral("积分累加方式")},
        {"DZC_XH", QStringLiteral("电子称品牌型号")},
        {"DZC_Path", QStringLiteral("PLU存储数据库")},
        {"Local_DB_Com", QStringLiteral("端    口")},
        {"Local_DB_BTL", QStringLiteral("波 特 率")},
        {"Local_DB_JYW", QStringLiteral("校 验 位")},
        {"Local_DB_TZW", QStringLiteral("停 止 位")},
        {"Local_DB_SJW", QStringLiteral("数 据 位")},
        {"WS_TMLX", QStringLiteral("规则类型")},
        {"WS_TMWMsg", QStringLiteral("条码位信息")},
        {"WS_TMLen", QStringLiteral("条码长度")},
        {"WS_QianXiangGZ", QStringLiteral("钱箱规则")},
        {"WS_JieKouType", QStringLiteral("接口类型")},
        {"WS_QuDong", QStringLiteral("驱动程序")},
        {"WS_KeXianGZ", QStringLiteral("客显规则")},
        {"WS_KeXianDuanKou", QStringLiteral("客显端口")},
        {"WS_ShuZiWeiShu", QStringLiteral("数字位数")},
        {"WS_BoTeLu", QStringLiteral("波 特 率")},
        {"WS_KeXianXH", QStringLiteral("客显型号")},
        {"QT_SKMS", QStringLiteral("收款模式")},
        {"QT_MRKH", QStringLiteral("前台收款默认客户")},
        {"QT_SSWR", QStringLiteral("单品金额规则")},
        {"SK_YanSe", QStringLiteral("窗口显示颜色")},
        {"SRK_YanSe", QStringLiteral("输入框显示颜色")},
        {"Local_CSMS", QStringLiteral("传输模式")},
        {"Local_CSPL", QStringLiteral("传输频率")},
    };
    return all;
}

} // namespace

QString label(const QString &name)
{
    // QHash::value returns an empty QString for a missing name, which is the empty label the
    // header promises.
    return labels().value(name);
}

QList<Row> rows(const QStringList &names)
{
    QList<Row> result;
    // Each name gives one row, so a repeated name gives a repeated row, and every row stays
    // visible.
    for (const QString &name : names)
        result << Row{name, label(name)};
    return result;
}

QList<Row> tenderRows(const QString &prefix, bool withStoredValueCard)
{
    const QList<std::pair<QString, QString>> kinds = {{QStringLiteral("XJ"), QStringLiteral("现    金")},
                                                      {QStringLiteral("CZ"), QStringLiteral("储 值 卡")},
                                                      {QStringLiteral("YH"), QStringLiteral("银 行 卡")},
                                                      {QStringLiteral("PJ"), QStringLiteral("票    券")},
                                                      {QStringLiteral("QT"), QStringLiteral("其    它")}};
    QList<Row> rows;
    // Each tender gives two rows: the tender itself, labelled with its name, and its display name.
    // SK_ with the card gives ten rows (SK_XJ, SK_XJXS, SK_CZ, SK_CZXS and so on); without the
    // card there are eight.
    for (const auto &[code, label] : kinds) {
        if (!withStoredValueCard && code == QStringLiteral("CZ"))
            continue;
        // These names are not in labels(), so label("SK_XJ") is empty; their labels exist only in
        // these rows.
        rows << Row{prefix + code, label} << Row{prefix + code + QStringLiteral("XS"), QStringLiteral("显示名称")};
    }
    return rows;
}

Tab scaleTab()
{
    // The two BookPage groups take PluPage and SerialPage as their page names, and the windows
    // find the bar-code group by BarcodeRulesCaption.
    return {QStringLiteral("电子称"),
            {{QStringLiteral("电子称信息"), Place::Box, rows({"DZC_XH"})},
             {PluPage, Place::BookPage, rows({"DZC_Path"})},
             {SerialPage, Place::BookPage,
              rows({"Local_DB_Com", "Local_DB_BTL", "Local_DB_JYW", "Local_DB_TZW", "Local_DB_SJW"})},
             {BarcodeRulesCaption, Place::Box, rows({"WS_TMLX", "WS_TMWMsg", "WS_TMLen"})}}};
}

QList<Group> discountRechargePointsGroups()
{
    return {{QStringLiteral("折扣规则"), Place::Box, rows({"ZK_ZKGuZe", "ZK_ZKL"})},
            {QStringLiteral("储值选项"), Place::Box, rows({"CZ_GuiZe", "CZ_GongShi"})},
            {QStringLiteral("积分选项"), Place::Box, rows({"JF_GuiZe", "JF_GongShi", "JF_FangShi"})}};
}

Group cashDrawerGroup()
{
    return {QStringLiteral("钱箱设置"), Place::Box, rows({"WS_QianXiangGZ", "WS_JieKouType", "WS_QuDong"})};
}

Group poleDisplayGroup(bool withModel)
{
    QStringList names = {"WS_KeXianGZ", "WS_KeXianDuanKou", "WS_ShuZiWeiShu", "WS_BoTeLu"};
    // With the model, WS_KeXianXH becomes the group's fifth row.
    if (withModel)
        names << QStringLiteral("WS_KeXianXH");
    return {QStringLiteral("客显设置"), Place::Box, rows(names)};
}

Group paymentWindowGroup()
{
    return {QStringLiteral("收款窗口风格"), Place::Box, rows({"SK_YanSe", "SRK_YanSe"})};
}

Group tendersGroup()
{
    // The till's tenders include the stored-value card, so the group holds all ten rows.
    return {QStringLiteral("前台收款方式"), Place::Box, tenderRows(QStringLiteral("SK_"), true)};
}

} // namespace SettingsLayout
