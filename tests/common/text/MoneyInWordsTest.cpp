/*
 * Tests MoneyToChinese, which writes a Decimal amount as a money amount in Chinese capital
 * numerals. Each case reads its amount with Decimal::read and compares the result. The cases show
 * the amount rounded to two places, and 整 added when the last place (分) is zero. They also show 零
 * standing for skipped zeros, 负 before a negative amount, and a bare 零 for zero. ChooseStr is
 * checked separately.
 */
#include "common/text/MoneyInWords.h"

#include <gtest/gtest.h>

using namespace text;

namespace {

// amount is Latin-1 text for Decimal::read; words is UTF-8.
struct Case
{
    const char *amount;
    const char *words;
};

class MoneyToChineseTest : public testing::TestWithParam<Case>
{
};

TEST_P(MoneyToChineseTest, Reads)
{
    const Case c = GetParam();
    const std::optional<Decimal> amount = Decimal::read(QString::fromLatin1(c.amount));
    // An amount that does not parse stops its case before the conversion.
    ASSERT_TRUE(amount) << c.amount;
    EXPECT_EQ(MoneyToChinese(*amount), QString::fromUtf8(c.words)) << c.amount;
}

// "0.5" gives 伍角整 but "0.05" gives 伍分: 整 only follows a missing 分. A zero whole part is left out,
// as in 伍角整.
INSTANTIATE_TEST_SUITE_P(Examples, MoneyToChineseTest, testing::Values(
    Case{"1234.56", "壹仟贰佰叁拾肆圆伍角陆分"},
    Case{"100", "壹佰圆整"},
    Case{"10.05", "壹拾圆零伍分"},
    Case{"0.5", "伍角整"},
    Case{"0.05", "伍分"},
    Case{"1.50", "壹圆伍角整"},
    Case{"100000", "壹拾万圆整"},
    Case{"1001", "壹仟零壹圆整"},
    Case{"0", "零"},
    Case{"100000000", "壹亿圆整"},
    Case{"0.10", "壹角整"},
    Case{"1.00", "壹圆整"}));

// 12.345 rounds up to 12.35. 0.995 carries into the whole part as 壹圆整. -0.004 rounds to zero and
// reads 零, with no 负.
INSTANTIATE_TEST_SUITE_P(Rounding, MoneyToChineseTest, testing::Values(
    Case{"12.345", "壹拾贰圆叁角伍分"},
    Case{"12.35", "壹拾贰圆叁角伍分"},
    Case{"12.344", "壹拾贰圆叁角肆分"},
    Case{"0.995", "壹圆整"},
    Case{"0.004", "零"},
    Case{"-0.004", "零"}));

// A run of zeros inside a group gives one 零, as in 100010 → 壹拾万零壹拾. 1000000000000 reads 壹万亿.
INSTANTIATE_TEST_SUITE_P(ZerosAndUnits, MoneyToChineseTest, testing::Values(
    Case{"10000.01", "壹万圆零壹分"},
    Case{"100010", "壹拾万零壹拾圆整"},
    Case{"10010", "壹万零壹拾圆整"},
    Case{"101000000", "壹亿零壹佰万圆整"},
    Case{"100000001", "壹亿零壹圆整"},
    Case{"1010101.01", "壹佰零壹万零壹佰零壹圆零壹分"},
    Case{"12345678.9", "壹仟贰佰叁拾肆万伍仟陆佰柒拾捌圆玖角整"},
    Case{"1000000000000", "壹万亿圆整"},
    Case{"1234567890123.45", "壹万贰仟叁佰肆拾伍亿陆仟柒佰捌拾玖万零壹佰贰拾叁圆肆角伍分"}));

INSTANTIATE_TEST_SUITE_P(Negative, MoneyToChineseTest, testing::Values(
    Case{"-5", "负伍圆整"},
    Case{"-0.5", "负伍角整"},
    Case{"-1234.56", "负壹仟贰佰叁拾肆圆伍角陆分"}));

// The largest amounts the numbers hold read right, their sign included.
INSTANTIATE_TEST_SUITE_P(Largest, MoneyToChineseTest, testing::Values(
    Case{"9223372036854.775", "玖万贰仟贰佰叁拾叁亿柒仟贰佰零叁万陆仟捌佰伍拾肆圆柒角捌分"},
    Case{"9223372036854.775807", "玖万贰仟贰佰叁拾叁亿柒仟贰佰零叁万陆仟捌佰伍拾肆圆柒角捌分"},
    Case{"9223372036854.774", "玖万贰仟贰佰叁拾叁亿柒仟贰佰零叁万陆仟捌佰伍拾肆圆柒角柒分"},
    Case{"-9223372036854.775807", "负玖万贰仟贰佰叁拾叁亿柒仟贰佰零叁万陆仟捌佰伍拾肆圆柒角捌分"},
    Case{"-1000000000000.05", "负壹万亿圆零伍分"}));

// The second argument comes back for true and the third for false.
TEST(ChooseStr, PicksByCondition)
{
    EXPECT_EQ(ChooseStr(true, "a", "b"), "a");
    EXPECT_EQ(ChooseStr(false, "a", "b"), "b");
}

} // namespace
