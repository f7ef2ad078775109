/*
 * Checks SplitStr, which splits on the whole separator string, compared with case, and drops empty
 * parts. Text made only of separators, or empty text, gives no parts, and an empty separator gives
 * the whole text back.
 */
#include "common/text/SplitStr.h"

#include <gtest/gtest.h>

using text::SplitStr;

TEST(SplitStr, DropsEmptyParts)
{
    // In "aXbxc" only the lower-case x splits.
    struct Case { QString text; QString separator; QStringList parts; };
    const Case cases[] = {
        {"127.0.0.1;sa;pass;Store", ";", {"127.0.0.1", "sa", "pass", "Store"}},
        {"a;b;c;d", ";", {"a", "b", "c", "d"}},
        {"a;;b", ";", {"a", "b"}},
        {";a;", ";", {"a"}},
        {"srv;sa;;Store", ";", {"srv", "sa", "Store"}},
        {"", ";", {}},
        {";;", ";", {}},
        {"abc", ";", {"abc"}},
        {"a||b||||c", "||", {"a", "b", "c"}},
        {"甲，乙", "，", {"甲", "乙"}},
        {"aXbxc", "x", {"aXb", "c"}},
        {"a;b", "", {"a;b"}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(SplitStr(c.text, c.separator), c.parts) << c.text.toStdString();
}
