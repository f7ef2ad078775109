#include "common/text/MoneyInWords.h"

namespace text {
namespace {

const QString Digits = QStringLiteral("零壹贰叁肆伍陆柒捌玖");
// Units of the integer positions, the ones first. Positions beyond the last get no unit.
const QString IntegerUnits = QStringLiteral("圆拾佰仟万拾佰仟亿拾佰仟万");

QString integerUnit(int position)
{
    return position <= IntegerUnits.size() ? QString(IntegerUnits.at(position - 1)) : QString();
}

// `whole` holds the integer digits, most significant first. A run of zeros reads as one 零 next
// to the lower non-zero digit, and never at 圆, 万 or 亿, whose units stand even over a zero.
QString integerWords(QStringView whole, bool small)
{
    QString words;
    bool rightWasZero = small;
    for (int i = 1; i <= whole.size(); ++i) {
        const int d = whole.at(whole.size() - i).unicode() - u'0';
        QString digit;
        QString unit;
        if (d != 0) {
            digit = Digits.at(d);
            unit = integerUnit(i);
        } else {
            if (!rightWasZero && i != 1 && i != 5 && i != 9)
                digit = Digits.at(0);
            if (i == 5 || i == 9 || (i == 1 && !small))
                unit = integerUnit(i);
        }
        words.prepend(digit + unit);
        rightWasZero = d == 0;
    }
    // 亿 already names the 万 positions below it when they are all zero.
    words.replace(QStringLiteral("亿万"), QStringLiteral("亿"));
    return words;
}

// Fen and jiao. No fen reads 整; a zero jiao reads 零 only between a non-zero integer part and a
// non-zero fen.
QString decimalWords(int jiao, int fen, bool small)
{
    QString words = fen != 0 ? Digits.at(fen) + QStringLiteral("分") : QStringLiteral("整");
    if (jiao != 0)
        words.prepend(Digits.at(jiao) + QStringLiteral("角"));
    else if (fen != 0 && !small)
        words.prepend(Digits.at(0));
    return words;
}

} // namespace

QString MoneyToChinese(const Decimal &amount)
{
    // Read from the fixed text, which exists for every amount: rounding the largest amounts to
    // fen as a Decimal would leave its range.
    QString fixed = amount.toFixed(2); // "-1234.56"
    const bool negative = fixed.startsWith(u'-');
    if (negative)
        fixed.remove(0, 1);
    const QStringView whole = QStringView(fixed).first(fixed.size() - 3);
    const int jiao = fixed.at(fixed.size() - 2).unicode() - u'0';
    const int fen = fixed.at(fixed.size() - 1).unicode() - u'0';
    const bool small = whole == u"0";
    if (small && jiao == 0 && fen == 0)
        return QStringLiteral("零");
    const QString words = integerWords(whole, small) + decimalWords(jiao, fen, small);
    return negative ? QStringLiteral("负") + words : words;
}

QString ChooseStr(bool condition, const QString &a, const QString &b)
{
    return condition ? a : b;
}

} // namespace text
