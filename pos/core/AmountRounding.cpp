/*
 * Chooses the decimal places by the rule's exact text, 元 0, 角 1, 分 2; any other rule returns the
 * amount untouched.
 */
#include "AmountRounding.h"

namespace AmountRounding {

Decimal apply(const QString &rule, Decimal amount)
{
    if (rule == QStringLiteral("四舍五入到元"))
        return amount.rounded(0);
    if (rule == QStringLiteral("四舍五入到角"))
        return amount.rounded(1);
    if (rule == QStringLiteral("四舍五入到分"))
        return amount.rounded(2);
    return amount;
}

} // namespace AmountRounding
