#pragma once

#include <QMetaType>
#include <QString>
#include <QStringView>
#include <compare>
#include <cstdint>
#include <optional>

class QVariant;

// Exact fixed-point number for money, quantities and unit costs.
// Six decimal places cover both column kinds of the database (amounts at four, unit costs at six);
// the range is about ±9.2 trillion. Rounding is always half away from zero.
class Decimal
{
public:
    static constexpr int Scale = 6;
    static constexpr std::int64_t One = 1'000'000;

    constexpr Decimal() = default;
    constexpr Decimal(int whole) : m_units(std::int64_t(whole) * One) {}
    constexpr Decimal(std::int64_t whole) : m_units(whole * One) {}

    static constexpr Decimal fromUnits(std::int64_t units)
    {
        Decimal d;
        d.m_units = units;
        return d;
    }

    // Accepts "12.5", "-0.50", "+3", "1e3", "1.0e+12" and surrounding blanks.
    // More than six decimals are rounded. Empty or malformed text gives nothing.
    static std::optional<Decimal> parse(QStringView text);
    // Lenient form for values read back from the database: NULL and empty read as 0.
    static Decimal fromVariant(const QVariant &value, bool *ok = nullptr);
    // Doubles reach here only from outside sources; they are read to 15 significant digits.
    static Decimal fromDouble(double value);

    constexpr std::int64_t units() const { return m_units; }

    // The one text form of numbers: shortest, no exponent, no trailing zeros ("12.5", "100", "0").
    QString toString() const;
    // Rounded to exactly `places` decimals, as a "0.00" pattern would show it.
    QString toFixed(int places) const;
    double toDouble() const { return double(m_units) / double(One); }

    Decimal rounded(int places) const;
    // Whole part, towards zero.
    std::int64_t truncatedWhole() const { return m_units / One; }

    bool isZero() const { return m_units == 0; }
    bool isNegative() const { return m_units < 0; }
    Decimal abs() const { return fromUnits(m_units < 0 ? -m_units : m_units); }

    Decimal operator-() const { return fromUnits(-m_units); }
    Decimal &operator+=(Decimal o) { m_units += o.m_units; return *this; }
    Decimal &operator-=(Decimal o) { m_units -= o.m_units; return *this; }
    Decimal &operator*=(Decimal o) { return *this = *this * o; }
    Decimal &operator/=(Decimal o) { return *this = *this / o; }

    friend Decimal operator+(Decimal a, Decimal b) { return fromUnits(a.m_units + b.m_units); }
    friend Decimal operator-(Decimal a, Decimal b) { return fromUnits(a.m_units - b.m_units); }
    friend Decimal operator*(Decimal a, Decimal b);
    // Rounded to six decimals; dividing by zero gives zero (callers test for it where it matters).
    friend Decimal operator/(Decimal a, Decimal b);

    friend constexpr bool operator==(Decimal a, Decimal b) = default;
    friend constexpr auto operator<=>(Decimal a, Decimal b) = default;

private:
    std::int64_t m_units = 0;
};

Q_DECLARE_METATYPE(Decimal)
