/*
 * Decimal is a fixed-point number kept as signed 64-bit units of one millionth: 12.5 is 12,500,000
 * units, and the range is ±9223372036854.775807. The tests cover reading text leniently over that
 * whole range and parsing typed text to fewer places with a single rounding, limited to what both
 * databases store exactly. They also cover writing shortest and fixed text, arithmetic that rounds
 * half away from zero to six places, and overflow that throws instead of wrapping. Conversions
 * from doubles and QVariants either give a value inside the range or refuse.
 */
#include "common/text/Decimal.h"

#include "tests/support/Printers.h"

#include <QVariant>

#include <functional>
#include <limits>
#include <stdexcept>

#include <gtest/gtest.h>

// Google Test calls this to show a Decimal in a failure message, so values print as their text.
inline void PrintTo(const Decimal &value, std::ostream *os)
{
    *os << value.toString().toStdString();
}

namespace {

// value() throws on unreadable text, so dec is only for literals known to read.
Decimal dec(const char *text)
{
    return Decimal::read(QString::fromLatin1(text)).value();
}

TEST(Decimal, ReadsTheWholeRange)
{
    // units is the value times 10^6. "1.0e+12" gives 10^18 units, under INT64_MAX of about
    // 9.22×10^18, while "1.0e+15" would need 10^21. The lowest value is -INT64_MAX, not INT64_MIN,
    // so "-9223372036854.775808" is refused and every value has a negation.
    struct Case { const char *text; std::optional<std::int64_t> units; };
    const Case cases[] = {
        {"12.5", 12'500'000},
        {"-0.50", -500'000},
        {"+3", 3'000'000},
        {"1e3", 1'000'000'000},
        {"1.0e+15", std::nullopt}, // beyond the range of about 9.2 trillion
        {"1.0e+12", 1'000'000'000'000'000'000},
        {" 7 ", 7'000'000},
        {"0.0000005", 1},          // seventh decimal rounds half away from zero
        {"-0.0000005", -1},
        {"", std::nullopt},
        {"abc", std::nullopt},
        {"1.2.3", std::nullopt},
        {"12a", std::nullopt},
        {"-", std::nullopt},
        {"1e", std::nullopt},
        // The edges of the range, ±9223372036854.775807; beyond them is no value, never a wrapped one.
        {"9223372036854.775807", INT64_MAX},
        {"-9223372036854.775807", -INT64_MAX},
        {"9223372036854.7758074", INT64_MAX},    // the seventh decimal rounds down into the range
        {"9223372036854.7758075", std::nullopt}, // ... and up out of it
        {"9223372036854.775808", std::nullopt},
        {"-9223372036854.775808", std::nullopt},
        {"9223372036855", std::nullopt},
        {"1e13", std::nullopt},
        {"-1.0e+31", std::nullopt},
        {"123456789012345678901234567890123456789", std::nullopt},
    };
    for (const Case &c : cases) {
        const std::optional<Decimal> d = Decimal::read(QString::fromLatin1(c.text));
        ASSERT_EQ(d.has_value(), c.units.has_value()) << c.text;
        if (d) {
            EXPECT_EQ(d->units(), *c.units) << c.text;
        }
    }
}

// An amount typed with more decimals than its column keeps is rounded once, from the text: read
// at six places first and rounded again it can land a step off (0.12344951 -> 0.123450 -> 0.1235).
TEST(Decimal, ParsesToFewerPlacesRoundingOnce)
{
    // A null amount means the text must not parse. "12元" is refused for its trailing character.
    // "5e-5" is 0.00005 and rounds half away from zero to 0.0001, while 0.000049 rounds to 0.
    struct Case { const char *text; const char *amount; };
    const Case cases[] = {
        {"0.12344951", "0.1234"}, {"2.34565", "2.3457"}, {"-2.34565", "-2.3457"}, {"12元", nullptr},
        {"5e-5", "0.0001"},       {"4.9e-5", "0"},       {"1e3", "1000"},         {"99999999999.99994", "99999999999.9999"},
        {"99999999999.99995", nullptr}, // rounds up out of what the store keeps
    };
    for (const Case &c : cases) {
        // Rounding here is to the amount places, four as these results show.
        const std::optional<Decimal> d = Decimal::parse(QString::fromUtf8(c.text), Decimal::AmountPlaces);
        ASSERT_EQ(d.has_value(), c.amount != nullptr) << c.text;
        if (d) {
            EXPECT_EQ(d->toString(), QString::fromLatin1(c.amount)) << c.text;
        }
    }
}

// A typed number is one both databases store and give back exactly: at most 99,999,999,999.9999
// in magnitude (PostgreSQL's numeric(18,4) takes more) and at most 15 significant digits (all
// SQLite keeps), whatever its column; anything else is no number, as "abc" is.
TEST(Decimal, TypedNumbersAreThoseBothDatabasesKeepExactly)
{
    // The magnitude limit of 99999999999.9999 holds at six places too. At six places,
    // 999999999.999999 already uses the full 15 significant digits. "9223372036854" fits the
    // Decimal range but is refused as typed input.
    struct Case { const char *text; int places; const char *number; };
    const Case cases[] = {
        {"99999999999.9999", 4, "99999999999.9999"},
        {"-99999999999.9999", 4, "-99999999999.9999"},
        {"99999999999.9999", 6, "99999999999.9999"},
        {"999999999.999999", 6, "999999999.999999"},     // the largest unit cost at six places
        {"-999999999.999999", 6, "-999999999.999999"},
        {"1234567890.12345", 6, "1234567890.12345"},       // 15 significant digits
        {"5000000000", 6, "5000000000"},
        {"1e10", 4, "10000000000"},
        {"0.000001", 6, "0.000001"},
        {"99999999999.99995", 4, nullptr},                 // rounds to 100,000,000,000
        {"100000000000", 4, nullptr},
        {"-100000000000", 4, nullptr},
        {"1e11", 4, nullptr},
        {"123456789012.3456", 4, nullptr},
        {"9000000000000", 4, nullptr},
        {"9223372036854", 6, nullptr},
        {"9223372036854.7758", 4, nullptr},
        {"1000000000.000001", 6, nullptr},                 // 16 significant digits
        {"1234567890.1234567", 6, nullptr},                // 1234567890.123457 at six places
        {"99999999999.99994", 6, nullptr},
    };
    for (const Case &c : cases) {
        const std::optional<Decimal> d = Decimal::parse(QString::fromLatin1(c.text), c.places);
        ASSERT_EQ(d.has_value(), c.number != nullptr) << c.text << " at " << c.places;
        if (d) {
            EXPECT_EQ(d->toString(), QString::fromLatin1(c.number)) << c.text;
        }
        // Read by the program, the text keeps its meaning over the whole range.
        EXPECT_TRUE(Decimal::read(QString::fromLatin1(c.text), c.places).has_value()) << c.text;
    }
    // The storable limit is symmetric and ends exactly at storedMax: one unit more is refused, and
    // so is the top of the Decimal range.
    EXPECT_TRUE(Decimal::storedMax().isStorable());
    EXPECT_TRUE((-Decimal::storedMax()).isStorable());
    EXPECT_FALSE((Decimal::storedMax() + Decimal::fromUnits(1)).isStorable());
    EXPECT_FALSE(Decimal::fromUnits(INT64_MAX).isStorable());
}

TEST(Decimal, WritesShortestAndFixedText)
{
    struct Case { const char *value; const char *shortest; const char *fixed2; };
    const Case cases[] = {
        {"12.5", "12.5", "12.50"},
        {"100", "100", "100.00"},
        {"0", "0", "0.00"},
        {"-3.25", "-3.25", "-3.25"},
        {"2.345", "2.345", "2.35"},
        {"-2.345", "-2.345", "-2.35"},
        {"0.005", "0.005", "0.01"},
        {"-0.004", "-0.004", "0.00"},
        {"1.000001", "1.000001", "1.00"},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(dec(c.value).toString(), QString::fromLatin1(c.shortest)) << c.value;
        EXPECT_EQ(dec(c.value).toFixed(2), QString::fromLatin1(c.fixed2)) << c.value;
    }
}

TEST(Decimal, MultipliesAndDividesRoundingToSixDecimals)
{
    EXPECT_EQ(dec("1.5") * dec("2.25"), dec("3.375"));
    // The exact product 0.0000005 lies halfway between two units and rounds away from zero to one
    // unit.
    EXPECT_EQ(dec("0.000001") * dec("0.5"), dec("0.000001"));   // half away from zero
    EXPECT_EQ(dec("-0.000001") * dec("0.5"), dec("-0.000001"));
    EXPECT_EQ(dec("10") / dec("3"), dec("3.333333"));
    EXPECT_EQ(dec("20") / dec("3"), dec("6.666667"));
    EXPECT_EQ(dec("-20") / dec("3"), dec("-6.666667"));
    // Division by zero does not throw; it gives a default Decimal.
    EXPECT_EQ(dec("1") / dec("0"), Decimal());
    // The sum is exact, with no binary rounding error as with doubles.
    EXPECT_EQ(dec("0.1") + dec("0.2"), dec("0.3"));
}

TEST(Decimal, AProductIsRoundedOnceToItsPlaces)
{
    // The exact product is 1.5091 × 75.489 = 113.9204499. Rounded once to four places it gives
    // 113.9204; rounded to six (113.92045) and then to four, it would give 113.9205. 3.333333 × 3
    // is 9.999999, which rounds to 10. At zero places, 2.5 rounds to 3.
    struct Case { const char *a, *b; int places; const char *expected; };
    const Case cases[] = {
        {"1.5091", "75.489", 4, "113.9204"}, // twice rounded: 113.92045 -> 113.9205
        {"3.333333", "3", 4, "10"},
        {"-1.5091", "75.489", 4, "-113.9204"},
        {"0.00005", "1", 4, "0.0001"}, // half away from zero
        {"-0.00005", "1", 4, "-0.0001"},
        {"2.5", "1", 0, "3"},
        {"1.5", "2.25", 6, "3.375"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(Decimal::product(dec(c.a), dec(c.b), c.places), dec(c.expected)) << c.a << " x " << c.b;
    EXPECT_EQ(Decimal::amountOf(dec("1.5091"), dec("75.489")), dec("113.9204"));
    // 9000000000000 × 2 is 1.8×10^13, beyond the range, so the product throws rather than
    // returning a wrapped value.
    EXPECT_THROW(Decimal::product(dec("9000000000000"), dec("2"), 4), DecimalOverflow);
}

TEST(Decimal, Compares)
{
    EXPECT_LT(dec("-1"), dec("0"));
    EXPECT_LT(dec("0.1"), dec("0.10001"));
    // Equality is by value, so trailing zeros in the text make no difference.
    EXPECT_EQ(dec("1.50"), dec("1.5"));
    EXPECT_GT(dec("100"), Decimal(99));
}

// The range is ±9223372036854.775807: every number in it has a negation in it, and nothing
// outside it ever comes back as a wrapped value.
const Decimal Max = Decimal::fromUnits(std::numeric_limits<std::int64_t>::max());
// Min is one unit above INT64_MIN, so -Min and Min.abs() always fit.
const Decimal Min = -Max;
const Decimal Tiny = Decimal::fromUnits(1);

// Every result that leaves the range must throw overflow_error with the text checked below in its
// message. For example, 4,000,000 × 4,000,000 is 1.6×10^13, and Max.rounded(2) would need .78, one
// step past the top.
TEST(DecimalRange, ArithmeticLeavingTheRangeThrowsInsteadOfWrapping)
{
    struct Case { const char *what; std::function<Decimal()> compute; const char *result; };
    const Case cases[] = {
        {"max + tiny", [] { return Max + Tiny; }, nullptr},
        {"min - tiny", [] { return Min - Tiny; }, nullptr},
        {"max - min", [] { return Max - Min; }, nullptr},
        {"max + min", [] { return Max + Min; }, "0"},
        {"-min", [] { return -Min; }, "9223372036854.775807"},
        {"|min|", [] { return Min.abs(); }, "9223372036854.775807"},
        {"one unit below min", [] { return Decimal::fromUnits(std::numeric_limits<std::int64_t>::min()); }, nullptr},
        {"whole beyond the range", [] { return Decimal(std::int64_t(9'223'372'036'855)); }, nullptr},
        {"largest whole", [] { return Decimal(std::int64_t(-9'223'372'036'854)); }, "-9223372036854"},
        {"max * 1", [] { return Max * Decimal(1); }, "9223372036854.775807"},
        {"max * 1.000001", [] { return Max * dec("1.000001"); }, nullptr},
        {"4000000 * 4000000", [] { return Decimal(4'000'000) * Decimal(4'000'000); }, nullptr},
        {"min * -1", [] { return Min * Decimal(-1); }, "9223372036854.775807"},
        {"max / -1", [] { return Max / Decimal(-1); }, "-9223372036854.775807"},
        {"max / 0.5", [] { return Max / dec("0.5"); }, nullptr},
        {"min / 0.999999", [] { return Min / dec("0.999999"); }, nullptr},
        {"1 / 0.000001 * 10^7", [] { return Decimal(10'000'000) / Tiny; }, nullptr},
        {"max rounded to fen", [] { return Max.rounded(2); }, nullptr},
        {"min rounded to whole", [] { return Min.rounded(0); }, nullptr},
        {"below max rounded to fen", [] { return dec("9223372036854.774999").rounded(2); }, "9223372036854.77"},
        {"max rounded to six places", [] { return Max.rounded(6); }, "9223372036854.775807"},
    };
    for (const Case &c : cases) {
        if (c.result) {
            EXPECT_EQ(c.compute().toString(), QString::fromLatin1(c.result)) << c.what;
            continue;
        }
        // A case expected to fail that returns instead is reported with the value it gave, so a
        // wrapped result is visible in the message.
        try {
            const Decimal wrapped = c.compute();
            ADD_FAILURE() << c.what << " gave " << wrapped.toString().toStdString();
        } catch (const std::overflow_error &e) {
            EXPECT_NE(QString::fromUtf8(e.what()).indexOf(QStringLiteral("超出")), -1) << c.what << ": " << e.what();
        }
    }
}

// Compound assignment throws before changing the target, so the total stays at Max after both
// failures.
TEST(DecimalRange, AFailedUpdateLeavesTheNumberAsItWas)
{
    Decimal total = Max;
    EXPECT_THROW(total += Tiny, std::overflow_error);
    EXPECT_THROW(total *= Decimal(2), std::overflow_error);
    EXPECT_EQ(total, Max);
}

// Text rounding can show a value the range cannot hold. Max prints as .78 at two places, though
// Max.rounded(2) throws, and Min prints as -9223372036855 at zero places.
TEST(DecimalRange, FixedTextAtTheEdgesIsRight)
{
    EXPECT_EQ(Max.toFixed(2), "9223372036854.78");
    EXPECT_EQ(Min.toFixed(0), "-9223372036855");
    EXPECT_EQ(Min.toFixed(6), "-9223372036854.775807");
    EXPECT_EQ(Min.toString(), "-9223372036854.775807");
}

// 1e13 is past the largest whole value, 9223372036854, while 9e12 fits. The double -0.1 comes back
// as "-0.1" because its binary error lies below the sixth place.
TEST(DecimalRange, DoublesOutsideTheRangeAreRefused)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    for (const double value : {1e13, -1e13, 1e300, inf, -inf, nan})
        EXPECT_THROW(Decimal::fromDouble(value), std::overflow_error) << value;
    EXPECT_EQ(Decimal::fromDouble(9e12).toString(), "9000000000000");
    EXPECT_EQ(Decimal::fromDouble(-0.1).toString(), "-0.1");
}

// With an ok pointer, a value out of range gives a default Decimal and sets ok to false; without
// one, it throws. "99999999999999.0000" has 14 whole digits against the range's 13.
TEST(DecimalRange, VariantsOutsideTheRangeAreRefused)
{
    const QVariant refused[] = {
        QVariant(qlonglong(9'223'372'036'855)),
        QVariant(qlonglong(std::numeric_limits<qlonglong>::min())),
        QVariant(std::numeric_limits<qulonglong>::max()),
        QVariant(1e20),
        QVariant(QStringLiteral("1e20")),
        QVariant(QStringLiteral("99999999999999.0000")), // a numeric(18,4) the range cannot hold
    };
    for (const QVariant &value : refused) {
        bool ok = true;
        EXPECT_EQ(Decimal::fromVariant(value, &ok), Decimal()) << value.toString().toStdString();
        EXPECT_FALSE(ok) << value.toString().toStdString();
        // A caller that does not ask is never handed a made-up number.
        EXPECT_THROW(Decimal::fromVariant(value), std::overflow_error) << value.toString().toStdString();
    }

    // The largest whole value is accepted from a qlonglong, and a small qulonglong converts as
    // expected.
    bool ok = false;
    EXPECT_EQ(Decimal::fromVariant(QVariant(qlonglong(9'223'372'036'854)), &ok), Decimal(std::int64_t(9'223'372'036'854)));
    EXPECT_TRUE(ok);
    EXPECT_EQ(Decimal::fromVariant(QVariant(qulonglong(12)), &ok), Decimal(12));
    EXPECT_TRUE(ok);
    // Malformed text stays lenient, as database reads always were.
    EXPECT_EQ(Decimal::fromVariant(QVariant(QStringLiteral("abc"))), Decimal());
}

} // namespace
