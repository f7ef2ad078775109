#include "common/text/Gbk.h"
#include "common/text/TextAlign.h"

#include <gtest/gtest.h>

using text::Align;
using text::AlignText;
using text::CutToBytes;

namespace {

// U+20000, four bytes in GB18030 (two UTF-16 units).
const QString FourBytes = QString::fromUcs4(U"\U00020000");

} // namespace

TEST(TextAlign, WidthsAreCountedInPrinterBytes)
{
    struct Case { QString text; int bytes; };
    const Case cases[] = {
        {"", 0}, {"abc", 3}, {"商品", 4}, {"a商b", 4}, {FourBytes, 4}, {"12.5元", 6},
    };
    for (const Case &c : cases)
        EXPECT_EQ(text::byteWidth(c.text), c.bytes) << c.text.toStdString();
}

TEST(TextAlign, CutsNeverSplitACharacter)
{
    struct Case { QString text; int width; QString cut; };
    const Case cases[] = {
        {"abcdef", 4, "abcd"},
        {"abc", 3, "abc"},
        {"abc", 5, "abc"},         // shorter: unchanged, not padded
        {"商品名称", 4, "商品"},
        {"商品名称", 5, "商品"},   // the third character would end at byte 6
        {"a商品", 2, "a"},
        {"a商品", 3, "a商"},
        {"ab" + FourBytes + "c", 5, "ab"},
        {"ab" + FourBytes + "c", 6, "ab" + FourBytes},
        {"商品", 1, ""},
        {"商品", 0, ""},
        {"", 3, ""},
    };
    for (const Case &c : cases)
        EXPECT_EQ(CutToBytes(c.text, c.width), c.cut) << c.text.toStdString() << " / " << c.width;
}

TEST(TextAlign, ShortTextsArePaddedLongOnesCut)
{
    struct Case { QString text; Align mode; int width; QString aligned; };
    const Case cases[] = {
        {"12.5", Align::Right, 7, "   12.5"},
        {"12.5", Align::Left, 7, "12.5   "},
        {"ab", Align::Centre, 6, "  ab  "},
        {"商", Align::Centre, 7, "  商  "},      // a two-byte text, odd padding: one byte short (6 bytes)
        {"商品", Align::Centre, 7, " 商品 "},
        {"商品", Align::Right, 5, " 商品"},
        {"商品", Align::Left, 4, "商品"},        // fills the width: as it is
        {"abcdefgh", Align::Right, 5, "abcde"},   // too long: cut, whatever the mode
        {"abcdefgh", Align::Centre, 5, "abcde"},
        // 15 bytes ending in a two-byte character: the cut at 14 falls before it (13 bytes).
        {"一二三四五六a七", Align::Left, 14, "一二三四五六a"},
        {"", Align::Left, 3, "   "},
    };
    for (const Case &c : cases) {
        const QString aligned = AlignText(c.text, c.mode, c.width);
        EXPECT_EQ(aligned, c.aligned) << c.text.toStdString() << " / " << int(c.mode) << " / " << c.width;
    }
    EXPECT_EQ(text::byteWidth(AlignText("商", Align::Centre, 7)), 6);
    EXPECT_EQ(text::byteWidth(AlignText("一二三四五六a七", Align::Left, 14)), 13);
}
