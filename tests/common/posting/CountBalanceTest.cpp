#include "common/db/Sql.h"
#include "common/posting/CountBalance.h"
#include "tests/support/TestDatabase.h"

#include <gtest/gtest.h>

namespace {

Decimal dec(const char *text)
{
    return *Decimal::parse(QString::fromLatin1(text));
}

// Card 8001's balances of the car wash W1, read back in the one number form.
class CountBalanceTest : public DbTest
{
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        if (IsSkipped())
            return;
        Sql::exec(db(), "insert into Goods(FIncode,FName,FjName,FLeiBie) values('W1','洗车','XC','02')");
    }

    QString move(const char *count, const char *price, const char *cost = "4")
    {
        return UpdateJiCiBalance(db(), {QStringLiteral("8001"), QStringLiteral("W1"), dec(cost), dec(price), dec(count)});
    }

    // FSL / FJE / FDJ / FCBJE / FJJ, or "none".
    QString balance() const
    {
        QSqlQuery q = Sql::exec(db(), "select FSL, FJE, FDJ, FCBJE, FJJ from ICJiCi_N where FCardNo='8001' and Fincode='W1'");
        if (!q.next())
            return QStringLiteral("none");
        QStringList parts;
        for (int i = 0; i < 5; ++i)
            parts << Decimal::fromVariant(q.value(i)).toString();
        return parts.join(QStringLiteral(" / "));
    }
};

TEST_P(CountBalanceTest, AFirstTopUpCreatesTheBalanceAtItsOwnPriceAndCost)
{
    EXPECT_EQ(move("5", "8", "3"), "");
    EXPECT_EQ(balance(), "5 / 40 / 8 / 15 / 3");
}

TEST_P(CountBalanceTest, MovesKeepValuesAndAverageThePrices)
{
    struct Case
    {
        const char *count, *price, *cost, *expected;
    };
    // Starting from 5 counts at 8.00 (cost 3).
    const Case cases[] = {
        {"5", "10", "5", "10 / 90 / 9 / 40 / 4"},
        {"-2", "8", "3", "3 / 24 / 8 / 9 / 3"},
        {"-5", "8", "3", "0 / 0 / 0 / 0 / 0"}, // down to exactly zero is allowed
        {"3", "7", "1", "8 / 61 / 7.625 / 18 / 2.25"},
    };
    for (const Case &c : cases) {
        Sql::exec(db(), "delete from ICJiCi_N");
        ASSERT_EQ(move("5", "8", "3"), "");
        EXPECT_EQ(move(c.count, c.price, c.cost), "") << c.count;
        EXPECT_EQ(balance(), QString::fromLatin1(c.expected)) << c.count;
    }
}

// The values are the count times the price and the cost, each rounded once to four places:
// 1.5091 x 75.489 is 113.92044990, which rounded first to six places would end as 113.9205.
TEST_P(CountBalanceTest, ValuesAreProductsRoundedOnce)
{
    const auto values = [this] {
        QSqlQuery q = Sql::exec(db(), "select FJE, FCBJE from ICJiCi_N where FCardNo='8001' and Fincode='W1'");
        return q.next() ? Decimal::fromVariant(q.value(0)).toString() + " / " + Decimal::fromVariant(q.value(1)).toString()
                        : QStringLiteral("none");
    };
    ASSERT_EQ(move("1.5091", "75.489", "75.489"), QString());
    EXPECT_EQ(values(), "113.9204 / 113.9204") << "a new balance";
    ASSERT_EQ(move("1.5091", "75.489", "75.489"), QString());
    EXPECT_EQ(values(), "227.8408 / 227.8408") << "added to a balance";
}

TEST_P(CountBalanceTest, TakingMoreThanIsLeftChangesNothingAndNamesTheItem)
{
    ASSERT_EQ(move("2", "8"), "");
    EXPECT_EQ(move("-3", "8"), QStringLiteral("洗车"));
    EXPECT_EQ(balance(), "2 / 16 / 8 / 8 / 4");
}

// A card that never had the item has nothing to take from: no negative balance is made.
TEST_P(CountBalanceTest, TakingFromAnItemNeverToppedUpIsShort)
{
    EXPECT_EQ(move("-1", "8"), QStringLiteral("洗车"));
    EXPECT_EQ(balance(), "none");
}

TEST_P(CountBalanceTest, CardAndItemAreBoundNotPasted)
{
    ASSERT_EQ(move("2", "8"), "");
    EXPECT_EQ(UpdateJiCiBalance(db(), {QStringLiteral("8001' or '1'='1"), QStringLiteral("W1"), dec("1"), dec("1"), dec("-1")}),
              QStringLiteral("洗车"));
    EXPECT_EQ(balance(), "2 / 16 / 8 / 8 / 4");
}

INSTANTIATE_DB_TEST_SUITE(CountBalanceTest);

} // namespace
