/*
 * Tests the pure layout and paging helpers of the touch checkout. They cover how many category and
 * goods buttons a panel of a given size gets and where each button sits. They also cover how a
 * list splits into pages, how a page box's text is read, and how goods names wrap by byte width
 * under a priced caption. Each table-driven loop labels its failures with SCOPED_TRACE so a bad
 * case names its input.
 */
#include "pos/core/TouchPaging.h"

#include <gtest/gtest.h>

using namespace TouchPaging;

TEST(TouchCheckoutPagingTest, ButtonCountsFitThePanelsWithAFloorForNarrowOnes)
{
    struct Case
    {
        int rowWidth;
        int categoryButtons;
        int categoriesPerPage;
    };
    // 1119 still gives 9 buttons and 1120 gives 10, so the count steps at 1120. Widths of 320 and
    // below, including 0 and negatives, keep the floor of 2 buttons. In every case the categories
    // a page holds are one fewer than the buttons.
    for (const Case &c : {Case{1020, 9, 8}, Case{1119, 9, 8}, Case{1120, 10, 9}, Case{320, 2, 1}, Case{220, 2, 1},
                          Case{100, 2, 1}, Case{0, 2, 1}, Case{-50, 2, 1}}) {
        SCOPED_TRACE(c.rowWidth);
        EXPECT_EQ(categoryButtonCount(c.rowWidth), c.categoryButtons);
        EXPECT_EQ(categoriesPerPage(categoryButtonCount(c.rowWidth)), c.categoriesPerPage);
        EXPECT_EQ(categoryButtonRects(c.rowWidth).size(), c.categoryButtons);
    }

    struct Area
    {
        int width, height, columns, rows;
    };
    // 104x83 still gets one cell. Width -20 with height 500 gives 1 column but 6 rows, so each
    // side takes its floor separately.
    for (const Area &a : {Area{770, 600, 8, 7}, Area{105, 84, 1, 1}, Area{104, 83, 1, 1}, Area{10, 10, 1, 1}, Area{0, 0, 1, 1},
                          Area{-20, 500, 1, 6}}) {
        SCOPED_TRACE(QStringLiteral("%1x%2").arg(a.width).arg(a.height).toStdString());
        const GoodsGrid grid = goodsGrid(a.width, a.height);
        EXPECT_EQ(grid.columns, a.columns);
        EXPECT_EQ(grid.rows, a.rows);
        EXPECT_EQ(goodsButtonRects(a.width, a.height).size(), a.columns * a.rows);
    }
}

TEST(TouchCheckoutPagingTest, ButtonsArePlacedCentredStepByStep)
{
    const QList<QRect> categories = categoryButtonRects(1020);
    ASSERT_EQ(categories.size(), 9);
    // The first and ninth buttons sit 800 apart across eight steps, so each step is 100. That is a
    // 97-wide button plus a 3 gap.
    EXPECT_EQ(categories[0], QRect(60, 4, 97, 50));
    EXPECT_EQ(categories[8], QRect(860, 4, 97, 50));

    const QList<QRect> goods = goodsButtonRects(770, 600);
    ASSERT_EQ(goods.size(), 56);
    EXPECT_EQ(goods[0], QRect(5, 41, 92, 71));   // top (600 - 7*74 - 10)/2 + 5, left (770 - 10 - 8*95)/2 + 5
    EXPECT_EQ(goods[1], QRect(100, 41, 92, 71)); // 95 across
    EXPECT_EQ(goods[8], QRect(5, 115, 92, 71));  // the next row, 74 down
}

TEST(TouchCheckoutPagingTest, ListsDivideIntoPages)
{
    struct Case
    {
        int items, perPage, pages;
    };
    // A zero or negative page size falls back to one item a page, giving 5 pages for 5 items. Zero
    // items give zero pages.
    for (const Case &c : {Case{17, 8, 3}, Case{16, 8, 2}, Case{0, 8, 0}, Case{48, 48, 1}, Case{49, 48, 2}, Case{5, 0, 5},
                          Case{5, -3, 5}, Case{1, 1, 1}}) {
        SCOPED_TRACE(QStringLiteral("%1/%2").arg(c.items).arg(c.perPage).toStdString());
        EXPECT_EQ(pageCount(c.items, c.perPage), c.pages);
    }
    // 17 categories, 8 a page: 8, 8, then 1.
    EXPECT_EQ(pageStart(1, 8), 0);
    EXPECT_EQ(pageStart(3, 8), 16);
    EXPECT_EQ(pageSize(17, 2, 8), 8);
    EXPECT_EQ(pageSize(17, 3, 8), 1);
    // A page past the last has size 0, never a negative count.
    EXPECT_EQ(pageSize(17, 4, 8), 0);
    EXPECT_EQ(pageStart(0, 8), 0); // no page before the first

    // The box text is trimmed before reading. Empty, non-numeric, zero and negative text all fall
    // back to page 1.
    for (const auto &[box, page] : {std::pair{"", 1}, {"  ", 1}, {"abc", 1}, {"0", 1}, {"-2", 1}, {"3", 3}, {" 12 ", 12}})
        EXPECT_EQ(pageOf(QString::fromUtf8(box)), page) << box;
}

TEST(TouchCheckoutPagingTest, NamesWrapAtFourteenBytesWithoutSplittingACharacter)
{
    struct Case
    {
        const char *name;
        const char *wrapped;
    };
    for (const Case &c : {
             Case{"", ""},
             Case{"Cola", "Cola\n"},
             Case{"ABCDEFGHIJKLMN", "ABCDEFGHIJKLMN\n"},             // 14 bytes: one line
             Case{"ABCDEFGHIJKLMNO", "ABCDEFGHIJKLMN\nO\n"},        // 15
             Case{"可口可乐三五七", "可口可乐三五七\n"},               // 7 double-byte characters: 14 bytes
             Case{"可口可乐三五七八", "可口可乐三五七\n八\n"},
             Case{"A可口可乐三五七", "A可口可乐三五\n七\n"},          // 13 bytes, the next would make 15
             Case{"ABCDEFGHIJKLM可", "ABCDEFGHIJKLM\n可\n"},
             Case{"雪碧500ml听装", "雪碧500ml听装\n"},                 // 4 + 5 + 4 = 13
             Case{"雪碧500ml听装×24", "雪碧500ml听装\n×24\n"},
             Case{"😀😀😀😀😀😀😀😀", "😀😀😀😀😀😀😀\n😀\n"},           // a character beyond the BMP stays whole
         }) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(WrapName(QString::fromUtf8(c.name)), QString::fromUtf8(c.wrapped));
    }
    // Each of the two Chinese characters counts 2 and each ASCII character counts 1, so 4 + 5 = 9.
    EXPECT_EQ(legacyWidth(QStringLiteral("雪碧500ml")), 9);
    // The caption is the wrapped name with its trailing newline, followed by ￥ and the price as
    // given.
    EXPECT_EQ(goodsCaption(QStringLiteral("雪碧"), QStringLiteral("3.5")), QStringLiteral("雪碧\n￥3.5"));
}
