/*
 * Checks consumptionPoints under automatic calculation, where points are paid × rate. An empty
 * rate acts as 0.1 (125.50 gives 12.55), and 取整 cuts toward zero (62.75 gives 62, -9.5 gives -9).
 */
#include "common/pricing/MemberPoints.h"

#include <QList>
#include <gtest/gtest.h>
#include <tuple>

TEST(MemberPoints, FollowTheRateAndTheRounding)
{
    const QList<std::tuple<QString, QString, QString, QString>> cases = {
        {"125.50", "", "取整", "12"},  {"125.50", "", "不取整", "12.55"}, {"125.50", "", "", "12.55"},
        {"125.50", "0.5", "取整", "62"}, {"125.50", "1", "", "125.5"},     {"95", "0.1", "取整", "9"},
        {"95", "0.1", "不取整", "9.5"},  {"-95", "0.1", "取整", "-9"}};
    for (const auto &[paid, rate, rounding, expected] : cases)
        EXPECT_EQ(consumptionPoints(*Decimal::parse(paid), {QStringLiteral("自动计算"), rate, rounding}).toString(), expected)
            << paid.toStdString() << ' ' << rate.toStdString() << ' ' << rounding.toStdString();
}

TEST(MemberPoints, AnUnreadableRateIsAnError)
{
    // A rate that does not parse throws std::invalid_argument.
    EXPECT_THROW(consumptionPoints(Decimal(10), {QStringLiteral("自动计算"), QStringLiteral("x"), {}}), std::invalid_argument);
}
