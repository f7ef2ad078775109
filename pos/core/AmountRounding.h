#pragma once

#include "common/text/Decimal.h"

#include <QString>

// The till's rounding of a line amount by the setting QT_SSWR (单品金额规则): to whole yuan,
// to jiao or to fen, half away from zero; "禁用", empty or any other text leaves the amount.
namespace AmountRounding {

inline const QString SettingName = QStringLiteral("QT_SSWR");

Decimal apply(const QString &rule, Decimal amount);

} // namespace AmountRounding
