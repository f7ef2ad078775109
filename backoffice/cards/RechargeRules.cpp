/*
 * Turns the recharge and points settings into what the page does with the amount it fills in. Each
 * function trims the rule text and picks a branch on it. It then returns unchanged, a set value,
 * or a refusal whose message names the setting to correct.
 */
#include "RechargeRules.h"

#include "common/pricing/MemberPoints.h"

#include <stdexcept>

namespace {

const QString Calculated = QStringLiteral("自动计算");

} // namespace

bool RechargeSettings::creditTyped() const
{
    // A rule holding only spaces counts as no rule, so the clerk types the credit.
    return rule.trimmed().isEmpty() || rule.trimmed() == QStringLiteral("手动录入");
}

AmountRuleResult rechargeCredit(const std::optional<Decimal> &received, const RechargeSettings &settings)
{
    const QString rule = settings.rule.trimmed();
    if (rule == Calculated) {
        const QString factorText = settings.factor.trimmed();
        if (factorText.isEmpty())
            return AmountRuleResult::refused(QStringLiteral("请设置储值优惠公式！"));
        const std::optional<Decimal> factor = Decimal::parse(factorText);
        if (!factor)
            return AmountRuleResult::refused(QStringLiteral("储值优惠公式设置错误！"));
        // An empty received box is worked as zero received; an empty or unparseable factor refuses
        // before any credit is set.
        return AmountRuleResult::set(Decimal::amountOf(*factor, received.value_or(Decimal())));
    }
    // With the box empty, the equal-value rule leaves the credit alone rather than setting it to
    // zero.
    if (rule == QStringLiteral("等值储值") && received)
        return AmountRuleResult::set(*received);
    // Any other rule text, manual entry included, leaves the credit to the clerk.
    return AmountRuleResult::unchanged();
}

AmountRuleResult documentPoints(const std::optional<Decimal> &consumption, const PointsDocumentSettings &settings)
{
    if (settings.rule.trimmed() != Calculated)
        return AmountRuleResult::unchanged();
    if (settings.factor.trimmed().isEmpty())
        return AmountRuleResult::refused(QStringLiteral("请设置积分公式！"));
    try {
        const PointsSettings points{Calculated, settings.factor, settings.rounding.trimmed()};
        // The consumption box counts as zero when empty, and the points are rounded to amount
        // places whatever rounding setting applies.
        return AmountRuleResult::set(consumptionPoints(consumption.value_or(Decimal()), points).rounded(Decimal::AmountPlaces));
    } catch (const std::invalid_argument &) {
        return AmountRuleResult::refused(QStringLiteral("积分公式设置错误！"));
    }
}
