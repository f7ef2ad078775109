#pragma once

#include "common/text/Decimal.h"

#include <QString>

namespace text {

// The amount in Chinese capital money figures as printed documents carry it ("金额大写"),
// e.g. 1234.56 → 壹仟贰佰叁拾肆圆伍角陆分, 100 → 壹佰圆整. The amount is rounded to fen (half away
// from zero) first; an amount that rounds to zero reads 零. A negative amount (a return) reads 负
// followed by the words of its magnitude.
QString MoneyToChinese(const Decimal &amount);

QString ChooseStr(bool condition, const QString &a, const QString &b);

} // namespace text
