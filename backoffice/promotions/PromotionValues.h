#pragma once

#include <QString>
#include <QStringList>

// The words the promotion tables store and the till reads back: kinds of scheme, whom a special
// price is for, and how its quantities are limited.
namespace PromotionValues {

inline const QString WholeShopDiscount = QStringLiteral("全场折扣");
inline const QString SpecialPrice = QStringLiteral("特价促销");

inline const QString AllClients = QStringLiteral("全部客户");
inline const QString AllMembers = QStringLiteral("全部会员");
// A card type is named as its number, this separator and its name.
inline const QString CardTypeSeparator = QStringLiteral("|");

inline const QString Unlimited = QStringLiteral("不限量");
inline QStringList limitModes()
{
    return {Unlimited, QStringLiteral("每日限量"), QStringLiteral("每单限量"), QStringLiteral("期间限量")};
}

inline const QString NumberPrefix = QStringLiteral("CX");
inline const QString FirstTime = QStringLiteral("00:00:00");
inline const QString LastTime = QStringLiteral("23:59:59");

inline const QString NameMissing = QStringLiteral("促销名称不能为空！");
inline const QString TargetMissing = QStringLiteral("适用客户不能为空！");
inline const QString FirstDayMissing = QStringLiteral("开始日期不能为空！");
inline const QString LastDayMissing = QStringLiteral("结束日期不能为空！");
inline const QString RateOutOfRange = QStringLiteral("全场折扣率必须大于0且不超过100！");
inline const QString PriceOutOfRange = QStringLiteral("促销价格必须不小于0且小于100000000！");
inline const QString GoodsListed = QStringLiteral("列表中存在此商品！不能重复添加！");

} // namespace PromotionValues

// The two pages of the promotions window, one per kind of scheme.
enum class PromotionPage { Discount = 0, SpecialPrice = 1 };

// Who keeps the schemes: the values new numbers are made of.
struct PromotionContext
{
    QString posId;   // CurPosID
    QString period;  // CurQiJian
    QString operatorName; // CurOperName
};
