// Filling a template: variables, the three datasets, line bands, totals, decimals, page numbers,
// and values that stay text whatever they hold.

#include "common/print/ReportTemplate.h"
#include "tests/support/Printers.h"

#include <QSizeF>
#include <gtest/gtest.h>

namespace {

// M fields come from header, C fields from partner, and D fields from each line. 页脚 holds a
// newline to show how line breaks are filled.
ReportData twoLines()
{
    ReportData data;
    data.variables = {{QStringLiteral("单据名称"), QStringLiteral("销售单")}, {QStringLiteral("页脚"), QStringLiteral("一\n二")}};
    data.header = {{QStringLiteral("DH"), QStringLiteral("XS-1")}, {QStringLiteral("FJE"), QStringLiteral("12.5")}};
    data.partner = {{QStringLiteral("FName"), QStringLiteral("客户乙")}};
    data.lines = {ReportRow{{QStringLiteral("FName"), QStringLiteral("可乐")}, {QStringLiteral("FSL"), QStringLiteral("2")},
                            {QStringLiteral("FJE"), QStringLiteral("7")}},
                  ReportRow{{QStringLiteral("FName"), QStringLiteral("薯片")}, {QStringLiteral("FSL"), QStringLiteral("1.5")},
                            {QStringLiteral("FJE"), QStringLiteral("5.5")}}};
    return data;
}

// A template source and the exact body HTML it must fill to from twoLines.
struct FillCase
{
    const char *source;
    const char *expected;
};

class FillTest : public testing::TestWithParam<FillCase>
{
};

TEST_P(FillTest, FillsThePlaceholders)
{
    const ReportTemplate t = ReportTemplate::fromText(QString::fromUtf8(GetParam().source));
    EXPECT_EQ(t.bodyHtml(twoLines()), QString::fromUtf8(GetParam().expected));
}

// Blanks inside braces and lower-case names are accepted, and D.# numbers lines from 1.
// sum(D.FSL)|2 adds 2 and 1.5 to give 3.50, M.FJE|0 rounds 12.5 to 13, and |2 leaves text as it
// is. A newline becomes <br/>. Unknown names, D outside a lines band and 页码 in the body fill
// nothing, and an unclosed placeholder stays literal.
INSTANTIATE_TEST_SUITE_P(
    Placeholders, FillTest,
    testing::Values(FillCase{"[{{单据名称}}]", "[销售单]"},
                    FillCase{"{{ M.DH }}/{{m.fje}}/{{C.FName}}", "XS-1/12.5/客户乙"},
                    FillCase{"<!--lines-->{{D.#}}.{{D.FName}}x{{D.FSL}};<!--/lines-->", "1.可乐x2;2.薯片x1.5;"},
                    FillCase{"{{sum(D.FJE)}} {{sum(D.FSL)|2}} {{count(D)}}", "12.5 3.50 2"},
                    FillCase{"{{M.FJE|2}} {{M.FJE|0}} {{C.FName|2}}", "12.50 13 客户乙"},
                    FillCase{"{{页脚}}", "一<br/>二"},
                    FillCase{"{{没有}}{{M.None}}{{D.FName}}|{{页码}}", "|"},
                    FillCase{"{{unclosed", "{{unclosed"}));

TEST(ReportTemplateTest, ValuesAreTextNeverMarkupNorPlaceholders)
{
    ReportData data;
    data.variables[QStringLiteral("单据名称")] = QStringLiteral("<img src=\"x\">&{{M.DH}}");
    data.header.set(QStringLiteral("DH"), QStringLiteral("secret"));
    const ReportTemplate t = ReportTemplate::fromText(QStringLiteral("{{单据名称}}"));
    // The value is HTML-escaped and its {{M.DH}} is not filled again, so a value never becomes
    // markup or reaches another field.
    EXPECT_EQ(t.bodyHtml(data), QStringLiteral("&lt;img src=&quot;x&quot;&gt;&amp;{{M.DH}}"));
}

TEST(ReportTemplateTest, PageBandsAreCutOutAndKnowTheirPage)
{
    const ReportTemplate t = ReportTemplate::fromText(QStringLiteral(
        "<style>p{}</style><!--page-header-->H {{M.DH}} {{页码}}/{{总页数}}<!--/page-header-->body"
        "<!--page-footer-->F{{页码}}<!--/page-footer-->"));
    const ReportData data = twoLines();
    // The bands are cut out of the body. The <style> before them is copied ahead of each band's
    // own HTML, and the page number and total are passed in.
    EXPECT_EQ(t.bodyHtml(data), QStringLiteral("<style>p{}</style>body"));
    EXPECT_EQ(t.pageHeaderHtml(data, 2, 3), QStringLiteral("<style>p{}</style>H XS-1 2/3"));
    EXPECT_EQ(t.pageFooterHtml(data, 3, 3), QStringLiteral("<style>p{}</style>F3"));
}

TEST(ReportTemplateTest, ThePaperComesFromThePageComment)
{
    auto layout = [](const char *source) { return ReportTemplate::fromText(QString::fromUtf8(source)).pageLayout(); };
    // Without a page comment, the paper is A4 portrait.
    EXPECT_EQ(layout("").pageSize().id(), QPageSize::A4);
    EXPECT_EQ(layout("").orientation(), QPageLayout::Portrait);
    const QPageLayout a5 = layout("<!--page A5 landscape margin 8-->");
    EXPECT_EQ(a5.pageSize().id(), QPageSize::A5);
    EXPECT_EQ(a5.orientation(), QPageLayout::Landscape);
    EXPECT_DOUBLE_EQ(a5.margins().left(), 8);
    // A WxH size gives custom paper of those millimetres, and the tolerance of 0.5 allows for
    // conversion rounding.
    const QSizeF roll = layout("<!--page 80x200 margin 3-->").pageSize().size(QPageSize::Millimeter);
    EXPECT_NEAR(roll.width(), 80, 0.5);
    EXPECT_NEAR(roll.height(), 200, 0.5);
}

} // namespace
