#include "Decimal.h"

#include <QVariant>

namespace {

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
    if (denominator < 0) {
        numerator = -numerator;
        denominator = -denominator;
    }
    const Wide half = denominator / 2;
    const bool oddDenominator = denominator % 2 != 0;
    if (numerator >= 0) {
        Wide q = numerator / denominator;
        Wide r = numerator % denominator;
        if (r > half || (r == half && !oddDenominator))
            ++q;
        return q;
    }
    Wide q = numerator / denominator; // truncates towards zero
    Wide r = -(numerator % denominator);
    if (r > half || (r == half && !oddDenominator))
        --q;
    return q;
}

constexpr Wide Limit = Wide(INT64_MAX);

} // namespace

std::optional<Decimal> Decimal::parse(QStringView text)
{
    text = text.trimmed();
    if (text.isEmpty())
        return std::nullopt;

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
    for (; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c.isDigit() && c.unicode() < 128) {
            if (digits < Wide(1) << 100) { // ignore digits far beyond any precision we keep
                digits = digits * 10 + (c.unicode() - '0');
                if (point)
                    ++decimals;
            } else if (!point) {
                return std::nullopt;
            }
            ++digitCount;
        } else if (c == u'.' && !point) {
            point = true;
        } else {
            break;
        }
    }
    if (digitCount == 0)
        return std::nullopt;

    int exponent = 0;
    if (i < text.size() && (text[i] == u'e' || text[i] == u'E')) {
        const QStringView digits = text.mid(i + 1);
        bool ok = !digits.isEmpty() && !digits.front().isSpace();
        exponent = ok ? digits.toInt(&ok) : 0;
        if (!ok || exponent > 30 || exponent < -30)
            return std::nullopt;
        i = text.size();
    }
    if (i != text.size())
        return std::nullopt;

    // value = digits * 10^(exponent - decimals); units = value * 10^Scale
    int shift = Scale + exponent - decimals;
    Wide units = digits;
    while (shift > 0) {
        units *= 10;
        if (units > Limit)
            return std::nullopt;
        --shift;
    }
    if (shift < 0) {
        Wide divisor = 1;
        while (shift < 0 && divisor < (Wide(1) << 100)) {
            divisor *= 10;
            ++shift;
        }
        units = divideRounded(units, divisor);
    }
    if (units > Limit)
        return std::nullopt;
    return fromUnits(negative ? -std::int64_t(units) : std::int64_t(units));
}

Decimal Decimal::fromVariant(const QVariant &value, bool *ok)
{
    if (ok)
        *ok = true;
    if (value.isNull())
        return {};
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
        return Decimal(std::int64_t(value.toLongLong()));
    case QMetaType::Double:
    case QMetaType::Float:
        return fromDouble(value.toDouble());
    default:
        break;
    }
    if (value.canConvert<Decimal>() && value.typeId() == qMetaTypeId<Decimal>())
        return value.value<Decimal>();
    const QString text = value.toString();
    if (text.trimmed().isEmpty())
        return {};
    if (auto d = parse(text))
        return *d;
    if (ok)
        *ok = false;
    return {};
}

Decimal Decimal::fromDouble(double value)
{
    return parse(QString::number(value, 'g', 15)).value_or(Decimal());
}

QString Decimal::toString() const
{
    const bool negative = m_units < 0;
    const std::uint64_t magnitude = negative ? std::uint64_t(-(m_units + 1)) + 1 : std::uint64_t(m_units);
    QString whole = QString::number(magnitude / One);
    std::uint64_t fraction = magnitude % One;
    QString text = negative ? QStringLiteral("-") + whole : whole;
    if (fraction != 0) {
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
    const Decimal r = rounded(places);
    const bool negative = r.m_units < 0;
    const std::uint64_t magnitude = negative ? std::uint64_t(-r.m_units) : std::uint64_t(r.m_units);
    QString text = negative ? QStringLiteral("-") : QString();
    text += QString::number(magnitude / One);
    if (places > 0) {
        const std::uint64_t fraction = (magnitude % One) / std::uint64_t(pow10(Scale - places));
        text += u'.' + QString::number(fraction).rightJustified(places, u'0');
    }
    return text;
}

Decimal Decimal::rounded(int places) const
{
    if (places >= Scale)
        return *this;
    places = qMax(0, places);
    const std::int64_t step = pow10(Scale - places);
    return fromUnits(std::int64_t(divideRounded(m_units, step) * step));
}

Decimal operator*(Decimal a, Decimal b)
{
    return Decimal::fromUnits(std::int64_t(divideRounded(Wide(a.m_units) * b.m_units, Decimal::One)));
}

Decimal operator/(Decimal a, Decimal b)
{
    if (b.m_units == 0)
        return {};
    return Decimal::fromUnits(std::int64_t(divideRounded(Wide(a.m_units) * Decimal::One, b.m_units)));
}
