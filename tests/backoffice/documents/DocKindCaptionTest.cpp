/*
 * Checks that leaving the quantity box makes a typed number positive for a receipt and negative
 * for a return, keeps zero as it is, and leaves empty or non-numeric text unchanged.
 */
#include "backoffice/documents/DocKindCaption.h"

#include <gtest/gtest.h>

namespace {

TEST(DocKindCaptionTest, LeavingTheQuantityForcesTheSignOfTheKind)
{
    struct Case
    {
        const char *typed;
        bool isReturn;
        const char *shown;
    };
    const Case cases[] = {
        {"-3", false, "3"},  {"3", false, "3"},   {"3", true, "-3"},   {"-3", true, "-3"},
        {"-0.5", false, "0.5"}, {"0", true, "0"}, {"", true, ""},      {"abc", false, "abc"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(quantityForKind(c.typed, c.isReturn), c.shown) << c.typed << (c.isReturn ? " return" : "");
}

} // namespace
