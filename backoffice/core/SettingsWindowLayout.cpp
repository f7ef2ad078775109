#include "SettingsWindowLayout.h"

namespace SettingsWindowLayout {

namespace {

using Place = Group::Place;

// The tender settings come in pairs: shown or not, and the name shown for the tender.
QList<Row> tenders(const QString &prefix, bool withStoredValueCard)
{
    const QList<std::pair<const char *, const char *>> kinds = {
        {"XJ", "现    金"}, {"CZ", "储 值 卡"}, {"YH", "银 行 卡"}, {"PJ", "票    券"}, {"QT", "其    它"}};
    QList<Row> rows;
    for (const auto &[code, label] : kinds) {
        if (!withStoredValueCard && QLatin1String(code) == QLatin1String("CZ"))
            continue;
        rows << Row{prefix + QLatin1String(code), QString::fromUtf8(label)}
             << Row{prefix + QLatin1String(code) + QStringLiteral("XS"), QStringLiteral("显示名称")};
    }
    return rows;
}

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
             {QStringLiteral("收款/付款方式"), Place::HiddenBox, tenders(QStringLiteral("SFK_"), false)}}};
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
            {{QStringLiteral("会员卡设置"),
              Place::Box,
              {{"HYK_SRGZ", QStringLiteral("刷卡规则")},
               {"HYK_PL", QStringLiteral("录入频率(毫秒)")},
               {"HYK_SRTX", QStringLiteral("会员生日提醒")}}},
             {QStringLiteral("折扣规则"),
              Place::Box,
              {{"ZK_ZKGuZe", QStringLiteral("折扣规则")}, {"ZK_ZKL", QStringLiteral("最低折扣率(%)")}}},
             {QStringLiteral("储值选项"),
              Place::Box,
              {{"CZ_GuiZe", QStringLiteral("储值规则")}, {"CZ_GongShi", QStringLiteral("优惠公式")}}},
             {QStringLiteral("积分选项"),
              Place::Box,
              {{"JF_GuiZe", QStringLiteral("积分规则")},
               {"JF_GongShi", QStringLiteral("积分公式")},
               {"JF_FangShi", QStringLiteral("积分累加方式")}}}}};
}

Tab scale()
{
    return {QStringLiteral("电子称"),
            {{QStringLiteral("电子称信息"), Place::Box, {{"DZC_XH", QStringLiteral("电子称品牌型号")}}},
             {QStringLiteral("TM"), Place::BookPage, {{"DZC_Path", QStringLiteral("PLU存储数据库")}}},
             {QStringLiteral("JZ"),
              Place::BookPage,
              {{"Local_DB_Com", QStringLiteral("端    口")},
               {"Local_DB_BTL", QStringLiteral("波 特 率")},
               {"Local_DB_JYW", QStringLiteral("校 验 位")},
               {"Local_DB_TZW", QStringLiteral("停 止 位")},
               {"Local_DB_SJW", QStringLiteral("数 据 位")}}},
             {QStringLiteral("称重商品条码规则"),
              Place::Box,
              {{"WS_TMLX", QStringLiteral("规则类型")},
               {"WS_TMWMsg", QStringLiteral("条码位信息")},
               {"WS_TMLen", QStringLiteral("条码长度")}}}}};
}

Tab devices()
{
    return {QStringLiteral("外设"),
            {{QStringLiteral("钱箱设置"),
              Place::Box,
              {{"WS_QianXiangGZ", QStringLiteral("钱箱规则")},
               {"WS_JieKouType", QStringLiteral("接口类型")},
               {"WS_QuDong", QStringLiteral("驱动程序")}}},
             {QStringLiteral("客显设置"),
              Place::Box,
              {{"WS_KeXianGZ", QStringLiteral("客显规则")},
               {"WS_KeXianDuanKou", QStringLiteral("客显端口")},
               {"WS_ShuZiWeiShu", QStringLiteral("数字位数")},
               {"WS_BoTeLu", QStringLiteral("波 特 率")}}}}};
}

Tab frontDesk()
{
    return {QStringLiteral("前台"),
            {{QStringLiteral("基本设置"),
              Place::Box,
              {{"QT_MRKH", QStringLiteral("前台收款默认客户")}, {"QT_SSWR", QStringLiteral("单品金额规则")}}},
             {QStringLiteral("收款窗口风格"),
              Place::Box,
              {{"SK_YanSe", QStringLiteral("窗口显示颜色")}, {"SRK_YanSe", QStringLiteral("输入框显示颜色")}}},
             {QStringLiteral("前台收款方式"), Place::Box, tenders(QStringLiteral("SK_"), true)}}};
}

} // namespace

const QList<Tab> &tabs()
{
    static const QList<Tab> all = {general(), sales(), coding(), cards(), scale(), devices(), frontDesk()};
    return all;
}

} // namespace SettingsWindowLayout
