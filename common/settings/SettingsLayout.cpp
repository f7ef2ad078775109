#include "SettingsLayout.h"

#include <utility>

namespace SettingsLayout {

namespace {

using Place = Group::Place;

} // namespace

QList<Row> tenderRows(const QString &prefix, bool withStoredValueCard)
{
    const QList<std::pair<QString, QString>> kinds = {{QStringLiteral("XJ"), QStringLiteral("现    金")},
                                                      {QStringLiteral("CZ"), QStringLiteral("储 值 卡")},
                                                      {QStringLiteral("YH"), QStringLiteral("银 行 卡")},
                                                      {QStringLiteral("PJ"), QStringLiteral("票    券")},
                                                      {QStringLiteral("QT"), QStringLiteral("其    它")}};
    QList<Row> rows;
    for (const auto &[code, label] : kinds) {
        if (!withStoredValueCard && code == QStringLiteral("CZ"))
            continue;
        rows << Row{prefix + code, label} << Row{prefix + code + QStringLiteral("XS"), QStringLiteral("显示名称")};
    }
    return rows;
}

Tab scaleTab()
{
    return {QStringLiteral("电子称"),
            {{QStringLiteral("电子称信息"), Place::Box, {{"DZC_XH", QStringLiteral("电子称品牌型号")}}},
             {PluPage, Place::BookPage, {{"DZC_Path", QStringLiteral("PLU存储数据库")}}},
             {SerialPage,
              Place::BookPage,
              {{"Local_DB_Com", QStringLiteral("端    口")},
               {"Local_DB_BTL", QStringLiteral("波 特 率")},
               {"Local_DB_JYW", QStringLiteral("校 验 位")},
               {"Local_DB_TZW", QStringLiteral("停 止 位")},
               {"Local_DB_SJW", QStringLiteral("数 据 位")}}},
             {BarcodeRulesCaption,
              Place::Box,
              {{"WS_TMLX", QStringLiteral("规则类型")},
               {"WS_TMWMsg", QStringLiteral("条码位信息")},
               {"WS_TMLen", QStringLiteral("条码长度")}}}}};
}

QList<Group> discountRechargePointsGroups()
{
    return {{QStringLiteral("折扣规则"),
             Place::Box,
             {{"ZK_ZKGuZe", QStringLiteral("折扣规则")}, {"ZK_ZKL", QStringLiteral("最低折扣率(%)")}}},
            {QStringLiteral("储值选项"),
             Place::Box,
             {{"CZ_GuiZe", QStringLiteral("储值规则")}, {"CZ_GongShi", QStringLiteral("优惠公式")}}},
            {QStringLiteral("积分选项"),
             Place::Box,
             {{"JF_GuiZe", QStringLiteral("积分规则")},
              {"JF_GongShi", QStringLiteral("积分公式")},
              {"JF_FangShi", QStringLiteral("积分累加方式")}}}};
}

Group cashDrawerGroup()
{
    return {QStringLiteral("钱箱设置"),
            Place::Box,
            {{"WS_QianXiangGZ", QStringLiteral("钱箱规则")},
             {"WS_JieKouType", QStringLiteral("接口类型")},
             {"WS_QuDong", QStringLiteral("驱动程序")}}};
}

Group poleDisplayGroup(bool withModel)
{
    Group group{QStringLiteral("客显设置"),
                Place::Box,
                {{"WS_KeXianGZ", QStringLiteral("客显规则")},
                 {"WS_KeXianDuanKou", QStringLiteral("客显端口")},
                 {"WS_ShuZiWeiShu", QStringLiteral("数字位数")},
                 {"WS_BoTeLu", QStringLiteral("波 特 率")}}};
    if (withModel)
        group.rows << Row{QStringLiteral("WS_KeXianXH"), QStringLiteral("客显型号")};
    return group;
}

Group paymentWindowGroup()
{
    return {QStringLiteral("收款窗口风格"),
            Place::Box,
            {{"SK_YanSe", QStringLiteral("窗口显示颜色")}, {"SRK_YanSe", QStringLiteral("输入框显示颜色")}}};
}

Group tendersGroup()
{
    return {QStringLiteral("前台收款方式"), Place::Box, tenderRows(QStringLiteral("SK_"), true)};
}

} // namespace SettingsLayout
