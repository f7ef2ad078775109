#pragma once

#include "common/text/Decimal.h"

#include <QString>
#include <optional>

// What the amount rules of the recharge and points documents do to the amount they fill in: leave
// it to the clerk, set it, or refuse with a message that says which setting is wrong.
struct AmountRuleResult
{
    enum class Outcome { Unchanged, Set, Refused };
    Outcome outcome = Outcome::Unchanged;
    Decimal value;   // with Set
    QString message; // with Refused

    static AmountRuleResult unchanged() { return {}; }
    static AmountRuleResult set(const Decimal &value) { return {Outcome::Set, value, {}}; }
    static AmountRuleResult refused(const QString &message) { return {Outcome::Refused, {}, message}; }
};

// The recharge settings as read at the moment of use: CZ_GuiZe ("手动录入", "等值储值", "自动计算")
// and CZ_GongShi, the factor of "自动计算".
struct RechargeSettings
{
    QString rule;
    QString factor;

    // Only "手动录入" (or no rule) lets the clerk type the amount credited.
    bool creditTyped() const;
};

// The amount credited to the card for the amount received (nullopt: the box is empty).
AmountRuleResult rechargeCredit(const std::optional<Decimal> &received, const RechargeSettings &settings);

// The points settings of a points document as read at the moment of use: JF_GuiZe ("不积分",
// "自动计算"), JF_GongShi the factor and JF_FangShi ("取整", "不取整").
struct PointsDocumentSettings
{
    QString rule;
    QString factor;
    QString rounding;
};

// The points of a points document for its consumption amount (nullopt: the box is empty).
AmountRuleResult documentPoints(const std::optional<Decimal> &consumption, const PointsDocumentSettings &settings);
