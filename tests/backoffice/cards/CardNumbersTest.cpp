#include "backoffice/cards/CardNumbers.h"

#include <gtest/gtest.h>

namespace {

struct NumberCase
{
    const char *typed;
    CardNumberRule rule;
    const char *taken; // the number stored, "NULL" for nothing; empty when refused
    const char *refusal;
};

// What the card pages' boxes and typed columns take: numbers of their range at their column's
// scale, never text, a sign where none belongs, or a number beyond the store.
TEST(CardNumbers, OnlyNumbersOfTheBoxsRangeAreTaken)
{
    const CardNumberRule cash = CardNumberRules::money(QStringLiteral("现金收款"));
    const NumberCase cases[] = {
        {"12.5", cash, "12.5", ""},
        {" 7 ", cash, "7", ""},
        {"+5", cash, "5", ""},
        {"1e3", cash, "1000", ""},
        {"-0", cash, "0", ""},
        {"0.123456789", cash, "0.1235", ""},          // at the amount columns' scale
        {"", cash, "NULL", ""},                       // an empty optional box holds nothing
        {"-100", cash, "", "现金收款不能为负数！"},
        {"1,5", cash, "", "现金收款必须是数字！"},
        {"12元", cash, "", "现金收款必须是数字！"},
        {"NaN", cash, "", "现金收款必须是数字！"},
        {"inf", cash, "", "现金收款必须是数字！"},
        {"１２", cash, "", "现金收款必须是数字！"}, // full-width digits
        {"-", cash, "", "现金收款必须是数字！"},
        {"1e308", cash, "", "现金收款超出范围！"},
        {"99999999999999999999", cash, "", "现金收款超出范围！"},
        {"1000000000", cash, "", "现金收款超出范围！"},
        {"-3", CardNumberRules::quantity(), "-3", ""}, // a top-up may take counts back
        {"", CardNumberRules::quantity(), "", "数量必须是数字！"},
        {"1000000", CardNumberRules::quantity(), "", "数量超出范围！"},
        {"0.1234567", CardNumberRules::price(), "0.123457", ""}, // unit prices keep six places
        {"-1", CardNumberRules::price(), "", "单价不能为负数！"},
        {"-10", CardNumberRules::rate(), "", "折扣%不能为负数！"},
    };
    for (const NumberCase &c : cases) {
        const TypedCardNumber read = readCardNumber(QString::fromUtf8(c.typed), c.rule);
        EXPECT_EQ(read.refusal, QString::fromUtf8(c.refusal)) << c.typed;
        if (read.refusal.isEmpty()) {
            EXPECT_EQ(read.value ? read.value->toString() : QStringLiteral("NULL"), QString::fromUtf8(c.taken)) << c.typed;
        }
    }
}

} // namespace
