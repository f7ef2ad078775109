#pragma once

#include <QString>

// The till's module rights: the operator's list holds them as "'前台:<name>'".
namespace FrontDeskRights {

inline const QString Prefix = QStringLiteral("前台:");

inline const QString Login = QStringLiteral("前台登陆");
inline const QString Checkout = QStringLiteral("前台收款");
inline const QString HandOver = QStringLiteral("收款交班");
inline const QString SalesList = QStringLiteral("销售明细");
inline const QString PaymentList = QStringLiteral("收款查询");
inline const QString SalesSummary = QStringLiteral("销售汇总");
inline const QString SuspendedBills = QStringLiteral("挂单解单");
inline const QString Reprint = QStringLiteral("重打小票");
inline const QString Goods = QStringLiteral("商品档案");
inline const QString Stock = QStringLiteral("当前库存表");
inline const QString Members = QStringLiteral("会员查询");
inline const QString Staff = QStringLiteral("员工查询");
inline const QString CountBalances = QStringLiteral("计次余额查询");
inline const QString Settings = QStringLiteral("参数设置");
inline const QString ChangePrice = QStringLiteral("修改单价");
inline const QString ChangeDiscount = QStringLiteral("修改折扣");

inline const QString NoLoginRightMessage = QStringLiteral("您没有前台登陆权限！");

// Whether the rights ("完全权限" or a quoted list) hold the till's right of that name.
bool allows(const QString &rights, const QString &name);

} // namespace FrontDeskRights
