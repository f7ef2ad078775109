#pragma once

#include <QString>

// The texts card rows hold and the card rules compare.
namespace CardValues {

inline const QString On = QStringLiteral("启用");
inline const QString Off = QStringLiteral("禁用");

inline const QString RechargeType = QStringLiteral("后台储值");  // ICChuZhi.FType of a recharge document
inline const QString PointsType = QStringLiteral("消费积分");    // ICJiFen.FType of a points document
inline const QString CountConsumption = QStringLiteral("计次消费"); // ICXiaoFei_M.FXF_Type

} // namespace CardValues
