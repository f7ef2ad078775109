#include "common/text/Decimal.h"

#include <gtest/gtest.h>

namespace {

Decimal dec(const char *text)
{
    return Decimal::parse(QString::fromLatin1(text)).value();
}

TEST(Decimal, Parses)
{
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
    };
    for (const Case &c : cases) {
        const std::optional<Decimal> d = Decimal::parse(QString::fromLatin1(c.text));
        ASSERT_EQ(d.has_value(), c.units.has_value()) << c.text;
        if (d) {
            EXPECT_EQ(d->units(), *c.units) << c.text;
        }
    }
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
    EXPECT_EQ(dec("0.000001") * dec("0.5"), dec("0.000001"));   // half away from zero
    EXPECT_EQ(dec("-0.000001") * dec("0.5"), dec("-0.000001"));
    EXPECT_EQ(dec("10") / dec("3"), dec("3.333333"));
    EXPECT_EQ(dec("20") / dec("3"), dec("6.666667"));
    EXPECT_EQ(dec("-20") / dec("3"), dec("-6.666667"));
    EXPECT_EQ(dec("1") / dec("0"), Decimal());
    EXPECT_EQ(dec("0.1") + dec("0.2"), dec("0.3"));
}

TEST(Decimal, Compares)
{
    EXPECT_LT(dec("-1"), dec("0"));
    EXPECT_LT(dec("0.1"), dec("0.10001"));
    EXPECT_EQ(dec("1.50"), dec("1.5"));
    EXPECT_GT(dec("100"), Decimal(99));
}

} // namespace
