#pragma once

#include <QMetaType>
#include <QString>
#include <QStringView>
#include <compare>
#include <cstdint>
#include <optional>
#include <stdexcept>

class QVariant;

// A result outside the range of Decimal. It is thrown instead of a wrapped value, so a sum that
// grew too large stops the work with a message rather than turning into a wrong amount.
class DecimalOverflow : public std::overflow_error
{
public:
    DecimalOverflow();
};

// Exact fixed-point number for money, quantities and unit costs.
// Six decimal places cover both column kinds of the database (amounts at four, unit costs at six).
// The range is ±9223372036854.775807, the same on both sides so that negating never leaves it;
// whatever would leave it throws DecimalOverflow. Rounding is always half away from zero.
class Decimal
{
public:
    static constexpr int Scale = 6;
    static constexpr std::int64_t One = 1'000'000;
    static constexpr std::int64_t MaxUnits = INT64_MAX;

    constexpr Decimal() = default;
    constexpr Decimal(int whole) : m_units(std::int64_t(whole) * One) {}
    constexpr Decimal(std::int64_t whole) : m_units(wholeUnits(whole)) {}

    static constexpr Decimal fromUnits(std::int64_t units)
    {
        if (units < -MaxUnits)
            overflow();
        Decimal d;
        d.m_units = units;
        return d;
    }

    // What both databases keep exactly: PostgreSQL's numeric(18,4) and numeric(18,6) columns
    // hold more, SQLite only 15 significant digits. So a stored number is at most
    // 99,999,999,999.9999 in magnitude and has at most 15 significant digits, which every unit
    // cost below 1,000,000,000 has at six places.
    static constexpr std::int64_t StoredMaxUnits = 99'999'999'999'999'900;
    static constexpr int StoredDigits = 15;
    static constexpr Decimal storedMax() { return fromUnits(StoredMaxUnits); }
    bool isStorable() const;

    // A number typed or pasted by the user. Accepts "12.5", "-0.50", "+3", "1e3", "1.0e+10" and
    // surrounding blanks. More than `places` decimals (at most six) are rounded, once, from the
    // text as written: an amount typed with more decimals than its column keeps is read with
    // AmountPlaces. Empty or malformed text gives nothing, and so does a number the store could
    // not keep exactly (isStorable), such as 123456789012.3456.
    static std::optional<Decimal> parse(QStringView text, int places = Scale);
    // The same reading over the whole range of Decimal, for texts the program itself made or
    // read (a stored value, a sum, a cell of a list).
    static std::optional<Decimal> read(QStringView text, int places = Scale);
    // Lenient form for values read back from the database: NULL, empty and malformed text read
    // as 0. A number out of range sets `ok` to false, or throws when the caller gives no `ok`.
    static Decimal fromVariant(const QVariant &value, bool *ok = nullptr);
    // Doubles reach here only from outside sources; they are read to 15 significant digits.
    // One out of range (or no number at all) throws.
    static Decimal fromDouble(double value);

    constexpr std::int64_t units() const { return m_units; }

    // The one text form of numbers: shortest, no exponent, no trailing zeros ("12.5", "100", "0").
    QString toString() const;
    // Rounded to exactly `places` decimals, as a "0.00" pattern would show it. The text exists for
    // every number, also where the rounded number would lie beyond the range.
    QString toFixed(int places) const;
    double toDouble() const { return double(m_units) / double(One); }

    // Throws where rounding up leaves the range (the largest numbers, rounded to fewer places).
    Decimal rounded(int places) const;
    // Whole part, towards zero.
    std::int64_t truncatedWhole() const { return m_units / One; }

    bool isZero() const { return m_units == 0; }
    bool isNegative() const { return m_units < 0; }
    Decimal abs() const { return fromUnits(m_units < 0 ? -m_units : m_units); }

    Decimal operator-() const { return fromUnits(-m_units); }
    Decimal &operator+=(Decimal o) { return *this = *this + o; }
    Decimal &operator-=(Decimal o) { return *this = *this - o; }
    Decimal &operator*=(Decimal o) { return *this = *this * o; }
    Decimal &operator/=(Decimal o) { return *this = *this / o; }

    friend Decimal operator+(Decimal a, Decimal b)
    {
        std::int64_t units = 0;
        if (__builtin_add_overflow(a.m_units, b.m_units, &units))
            overflow();
        return fromUnits(units);
    }
    friend Decimal operator-(Decimal a, Decimal b)
    {
        std::int64_t units = 0;
        if (__builtin_sub_overflow(a.m_units, b.m_units, &units))
            overflow();
        return fromUnits(units);
    }
    friend Decimal operator*(Decimal a, Decimal b);
    // Rounded to six decimals; dividing by zero gives zero (callers test for it where it matters).
    friend Decimal operator/(Decimal a, Decimal b);
    // The exact product rounded once to `places` decimals: what a stored amount (4) or unit cost
    // (6) of a quantity times a price must be. `a * b` rounds to six first, and rounding that
    // again to four can land one step off (1.5091 × 75.489 is 113.9204, not 113.9205).
    static Decimal product(Decimal a, Decimal b, int places);
    // The money scale of stored amounts.
    static constexpr int AmountPlaces = 4;
    static Decimal amountOf(Decimal a, Decimal b) { return product(a, b, AmountPlaces); }

    friend constexpr bool operator==(Decimal a, Decimal b) = default;
    friend constexpr auto operator<=>(Decimal a, Decimal b) = default;

private:
    [[noreturn]] static void overflow();

    static constexpr std::int64_t wholeUnits(std::int64_t whole)
    {
        if (whole > MaxUnits / One || whole < -(MaxUnits / One))
            overflow();
        return whole * One;
    }

    std::int64_t m_units = 0;
};

Q_DECLARE_METATYPE(Decimal)
