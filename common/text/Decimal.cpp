/*
 * Implements Decimal as signed 64-bit counts of millionths, using 128-bit intermediates so that
 * products and scalings are checked before they are narrowed. Text, doubles and variants all go
 * through parseUnits, which reports a number, malformed text or an out-of-range value; read,
 * parse, fromVariant and fromDouble differ in how they treat the last two. Rounding goes through
 * divideRounded, and results beyond ±MaxUnits throw DecimalOverflow through inRange or overflow().
 */
#include "Decimal.h"

#include <QVariant>

#include <cmath>

namespace {

// The product of two unit counts fits in 128 bits, as do parsed digits up to 2^100 before scaling.
__extension__ typedef __int128 Wide;

constexpr std::int64_t pow10(int n)
{
    std::int64_t p = 1;
    while (n-- > 0)
        p *= 10;
    return p;
}

// Divides rounding half away from zero.
Wide divideRounded(Wide numerator, Wide denominator)
{
    // With the divisor's sign normalized, the branches below need to test only the numerator's
    // sign.
    if (denominator < 0) {
        numerator = -numerator;
        denominator = -denominator;
    }
    const Wide half = denominator / 2;
    const bool oddDenominator = denominator % 2 != 0;
    if (numerator >= 0) {
        Wide q = numerator / denominator;
        Wide r = numerator % denominator;
        // With an even divisor a remainder equal to half is exactly midway and rounds up; with an
        // odd divisor it lies below the midpoint, so 7/3 (half 1, r 1) stays 2 while 5/2 becomes
        // 3.
        if (r > half || (r == half && !oddDenominator))
            ++q;
        return q;
    }
    Wide q = numerator / denominator; // truncates towards zero
    // The remainder takes the numerator's sign, so it is negated to compare magnitudes: -5/2 gives
    // q -2, r 1, rounded to -3.
    Wide r = -(numerator % denominator);
    if (r > half || (r == half && !oddDenominator))
        --q;
    return q;
}

// Since MaxUnits is INT64_MAX, the range ±Limit excludes INT64_MIN, so negation stays in range.
constexpr Wide Limit = Wide(Decimal::MaxUnits);

enum class Reading { Number, Malformed, OutOfRange };

struct Parsed
{
    Reading reading = Reading::Malformed;
    std::int64_t units = 0;
};

Decimal inRange(Wide units)
{
    if (units > Limit || units < -Limit)
        throw DecimalOverflow();
    return Decimal::fromUnits(std::int64_t(units));
}

// Malformed text and a number too large are told apart, so that lenient readers can take the
// first as 0 but never the second.
Parsed parseUnits(QStringView text, int places = Decimal::Scale)
{
    text = text.trimmed();
    if (text.isEmpty())
        return {};

    qsizetype i = 0;
    bool negative = false;
    if (text[i] == u'+' || text[i] == u'-') {
        negative = text[i] == u'-';
        ++i;
    }
    Wide digits = 0;   // every digit read, as a whole number
    int decimals = 0;  // how many of them follow the point
    int digitCount = 0;
    bool point = false;
    bool tooLarge = false;
    for (; i < text.size(); ++i) {
        const QChar c = text[i];
        // Only ASCII digits count; QChar::isDigit also accepts other scripts' digits.
        if (c.isDigit() && c.unicode() < 128) {
            // Past 2^100, further digits are dropped: before the point they make the number too
            // large, and after it they lie below any kept place.
            if (digits < Wide(1) << 100) { // ignore digits far beyond any precision we keep
                digits = digits * 10 + (c.unicode() - '0');
                if (point)
                    ++decimals;
            } else if (!point) {
                tooLarge = true;
            }
            ++digitCount;
        } else if (c == u'.' && !point) {
            point = true;
        } else {
            break;
        }
    }
    if (digitCount == 0)
        return {};

    int exponent = 0;
    if (i < text.size() && (text[i] == u'e' || text[i] == u'E')) {
        const QStringView digits = text.mid(i + 1);
        // The exponent is the whole rest of the text, with no blank after 'e'; one below -30 makes
        // the text malformed.
        bool ok = !digits.isEmpty() && !digits.front().isSpace();
        exponent = ok ? digits.toInt(&ok) : 0;
        if (!ok || exponent < -30)
            return {};
        i = text.size();
    }
    if (i != text.size())
        return {};
    // Zero returns before the range checks, so "0e99" reads as 0.
    if (digits == 0)
        return {Reading::Number, 0};
    if (tooLarge || exponent > 30)
        return {Reading::OutOfRange};

    // value = digits * 10^(exponent - decimals); units = value * 10^Scale, rounded at `places`
    places = qBound(0, places, Decimal::Scale);
    // For example, "12.345" at places 2 has digits 12345 and decimals 3, so shift is -1; 1234.5
    // rounds to 1235, and four more factors of ten give 12350000 units, which is 12.35.
    int shift = places + exponent - decimals;
    Wide units = digits;
    for (; shift > 0; --shift) {
        units *= 10;
        if (units > Limit)
            return {Reading::OutOfRange};
    }
    if (shift < 0) {
        Wide divisor = 1;
        // The divisor is capped near 2^100 so that it stays within Wide.
        while (shift < 0 && divisor < (Wide(1) << 100)) {
            divisor *= 10;
            ++shift;
        }
        units = divideRounded(units, divisor);
    }
    for (int scaled = places; scaled < Decimal::Scale; ++scaled) {
        units *= 10;
        if (units > Limit)
            return {Reading::OutOfRange};
    }
    if (units > Limit)
        return {Reading::OutOfRange};
    return {Reading::Number, negative ? -std::int64_t(units) : std::int64_t(units)};
}

Parsed readWhole(bool fits, std::int64_t whole)
{
    return fits ? Parsed{Reading::Number, whole * Decimal::One} : Parsed{Reading::OutOfRange};
}

Parsed readDouble(double value)
{
    if (!std::isfinite(value))
        return {Reading::OutOfRange};
    // Formatting to 15 significant digits and parsing back drops binary noise: 0.1 becomes "0.1",
    // which is exactly 100000 units.
    return parseUnits(QString::number(value, 'g', 15));
}

constexpr std::int64_t MaxWhole = Decimal::MaxUnits / Decimal::One;

} // namespace

DecimalOverflow::DecimalOverflow()
    : std::overflow_error(QStringLiteral("数值超出范围（最大为 ±9223372036854.775807）").toStdString())
{
}

void Decimal::overflow()
{
    throw DecimalOverflow();
}

bool Decimal::isStorable() const
{
    // Magnitudes above StoredMaxUnits are refused first, which also keeps the negation below from
    // overflowing.
    if (m_units > StoredMaxUnits || m_units < -StoredMaxUnits)
        return false;
    std::int64_t digits = m_units < 0 ? -m_units : m_units;
    // Trailing zeros are not significant: 1.5 is 1500000 units, reduced to 15, which is two
    // digits.
    while (digits != 0 && digits % 10 == 0)
        digits /= 10;
    return digits < pow10(StoredDigits);
}

std::optional<Decimal> Decimal::parse(QStringView text, int places)
{
    const std::optional<Decimal> number = read(text, places);
    if (!number || !number->isStorable())
        return std::nullopt;
    return number;
}

std::optional<Decimal> Decimal::read(QStringView text, int places)
{
    const Parsed parsed = parseUnits(text, places);
    if (parsed.reading != Reading::Number)
        return std::nullopt;
    return fromUnits(parsed.units);
}

Decimal Decimal::fromVariant(const QVariant &value, bool *ok)
{
    if (ok)
        *ok = true;
    if (value.isNull())
        return {};
    Parsed parsed;
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Short:
    case QMetaType::UShort:
        return Decimal(std::int64_t(value.toLongLong()));
    case QMetaType::LongLong: {
        const qlonglong whole = value.toLongLong();
        parsed = readWhole(whole <= MaxWhole && whole >= -MaxWhole, whole);
        break;
    }
    case QMetaType::ULongLong: {
        const qulonglong whole = value.toULongLong();
        // Comparing as unsigned before the cast keeps values above INT64_MAX from turning
        // negative.
        parsed = readWhole(whole <= qulonglong(MaxWhole), std::int64_t(whole));
        break;
    }
    case QMetaType::Double:
    case QMetaType::Float:
        parsed = readDouble(value.toDouble());
        break;
    default: {
        if (value.typeId() == qMetaTypeId<Decimal>())
            return value.value<Decimal>();
        const QString text = value.toString();
        // Blank text reads as 0 with `ok` kept true; text that fails to parse also gives 0 but
        // clears `ok`.
        if (text.trimmed().isEmpty())
            return {};
        parsed = parseUnits(text);
        break;
    }
    }
    if (parsed.reading == Reading::Number)
        return fromUnits(parsed.units);
    // Only an out-of-range reading throws, and only when there is no `ok` to report it through.
    if (parsed.reading == Reading::OutOfRange && !ok)
        overflow();
    if (ok)
        *ok = false;
    return {};
}

Decimal Decimal::fromDouble(double value)
{
    const Parsed parsed = readDouble(value);
    if (parsed.reading != Reading::Number)
        overflow();
    return fromUnits(parsed.units);
}

QString Decimal::toString() const
{
    const bool negative = m_units < 0;
    // Negating units+1 and adding 1 in unsigned arithmetic avoids negating the signed value
    // itself.
    const std::uint64_t magnitude = negative ? std::uint64_t(-(m_units + 1)) + 1 : std::uint64_t(m_units);
    QString whole = QString::number(magnitude / One);
    std::uint64_t fraction = magnitude % One;
    QString text = negative ? QStringLiteral("-") + whole : whole;
    if (fraction != 0) {
        // The fraction 50000 is padded to "050000" and stripped to "05", which gives "3.05".
        QString f = QString::number(fraction).rightJustified(Scale, u'0');
        while (f.endsWith(u'0'))
            f.chop(1);
        text += u'.' + f;
    }
    return text;
}

QString Decimal::toFixed(int places) const
{
    places = qBound(0, places, Scale);
    // Counted in units of the last place shown, the rounded number fits even where it would
    // not fit at six places.
    const Wide scaled = divideRounded(m_units, pow10(Scale - places));
    const bool negative = scaled < 0;
    const auto magnitude = std::uint64_t(negative ? -scaled : scaled);
    // For example, 2.345678 at places 2 scales to 235 (from 234.5678), and with unit 100 gives
    // "2.35".
    const auto unit = std::uint64_t(pow10(places));
    QString text = negative ? QStringLiteral("-") : QString();
    text += QString::number(magnitude / unit);
    if (places > 0)
        text += u'.' + QString::number(magnitude % unit).rightJustified(places, u'0');
    return text;
}

Decimal Decimal::rounded(int places) const
{
    if (places >= Scale)
        return *this;
    places = qMax(0, places);
    const std::int64_t step = pow10(Scale - places);
    // Multiplying back by step can leave the range for the largest values, and inRange then
    // throws.
    return inRange(divideRounded(m_units, step) * step);
}

Decimal operator*(Decimal a, Decimal b)
{
    return inRange(divideRounded(Wide(a.m_units) * b.m_units, Decimal::One));
}

Decimal Decimal::product(Decimal a, Decimal b, int places)
{
    places = qBound(0, places, Scale);
    // Dividing by One·10^(6−places) rounds the exact product once to `places`, and the
    // multiplication restores six-place units: 1.5091 × 75.489 = 113.9204499 becomes 113.9204.
    return inRange(divideRounded(Wide(a.m_units) * b.m_units, Wide(One) * pow10(Scale - places)) * pow10(Scale - places));
}

Decimal operator/(Decimal a, Decimal b)
{
    if (b.m_units == 0)
        return {};
    // Scaling the dividend by One keeps six places in the quotient: 1 / 3 is 10^12 / 3000000,
    // which rounds to 333333 units.
    return inRange(divideRounded(Wide(a.m_units) * Decimal::One, b.m_units));
}
