// Laying a filled template out on paper: pages, bands on every page, CJK text in the PDF, and a
// template that cannot reach outside itself.

#include "RecordingOutput.h"
#include "common/print/ReportDocument.h"
#include "common/print/ReportPages.h"
#include "tests/support/Printers.h"

#include <QImage>
#include <QRegularExpression>
#include <gtest/gtest.h>

namespace {

// The header band carries page n of total, thead holds a column-title row that repeats, and the
// lines band prints amounts to two decimals. A grand total follows the table, and a footer band
// closes each page.
const char *LongList = "<!--page A5 landscape margin 10-->"
                       "<!--page-header--><p>{{单位名称}} 第{{页码}}页/共{{总页数}}页</p><!--/page-header-->"
                       "<table border=\"1\"><thead><tr><th>商品</th><th>金额</th></tr></thead>"
                       "<!--lines--><tr><td>{{D.FName}}</td><td>{{D.FJE|2}}</td></tr><!--/lines--></table>"
                       "<p>合计 {{sum(D.FJE)|2}}</p>"
                       "<!--page-footer--><p>{{页脚}} 页尾{{页码}}</p><!--/page-footer-->";

// Sample lines plus the two variables the bands print.
ReportData lines(int count)
{
    ReportData data = ReportData::sample(count);
    data.variables[QStringLiteral("单位名称")] = QStringLiteral("幸福超市");
    data.variables[QStringLiteral("页脚")] = QStringLiteral("谢谢惠顾");
    return data;
}

TEST(ReportPagesTest, BandsArePrintedOnEveryPageWithItsNumber)
{
    const ReportPages pages(ReportTemplate::fromText(QString::fromUtf8(LongList)), lines(60));
    ASSERT_GE(pages.pageCount(), 3);
    // pdftotext ends each page with a form feed, so SkipEmptyParts drops the empty piece after the
    // last feed and leaves one text per page.
    const QStringList printed = printedText(pages).split(QLatin1Char('\f'), Qt::SkipEmptyParts);
    ASSERT_EQ(printed.size(), pages.pageCount());
    const int n = pages.pageCount();
    for (int i = 0; i < n; ++i) {
        EXPECT_TRUE(printed[i].contains(QStringLiteral("幸福超市 第%1页/共%2页").arg(i + 1).arg(n))) << printed[i].toStdString();
        EXPECT_TRUE(printed[i].contains(QStringLiteral("谢谢惠顾 页尾%1").arg(i + 1))) << i;
        EXPECT_TRUE(printed[i].contains(QStringLiteral("商品"))) << "the column titles repeat on page " << i + 1;
    }
    // The trailing space keeps 示例商品1 from matching 示例商品10 to 示例商品19.
    EXPECT_TRUE(printed.first().contains(QStringLiteral("示例商品1 ")));
    EXPECT_TRUE(printed.last().contains(QStringLiteral("示例商品60")));
    // 2.5 × (1 + … + 60)
    EXPECT_TRUE(printed.last().contains(QStringLiteral("合计 4575.00")));
    const QString all = printed.join(QString());
    // Each line appears exactly once across all pages, so no row is lost or doubled at a page
    // break. The \s after the number keeps 示例商品1 from also counting 示例商品12.
    for (int i = 1; i <= 60; ++i)
        EXPECT_EQ(all.count(QRegularExpression(QStringLiteral("示例商品%1\\s").arg(i))), 1) << "line " << i << " once";
}

TEST(ReportPagesTest, AShortReportIsOnePageAndItsPictureIsPaper)
{
    const ReportPages pages(ReportTemplate::fromText(QString::fromUtf8(LongList)), lines(2));
    EXPECT_EQ(pages.pageCount(), 1);
    // At 72 dpi, pixels = millimetres / 25.4 × 72, so 210 mm gives 595.3 and 148 mm gives 419.5,
    // hence the tolerance of 2.
    const QImage picture = pages.pageImage(0, 72);
    EXPECT_NEAR(picture.width(), 595, 2);  // A5 landscape: 210 mm
    EXPECT_NEAR(picture.height(), 420, 2); // 148 mm
    // A pixel inside the 10 mm margin is white, so the picture starts from white paper.
    EXPECT_EQ(picture.pixelColor(1, 1), QColor(Qt::white));
}

TEST(ReportPagesTest, ATemplateLoadsNoFileItNames)
{
    QTemporaryDir dir;
    const QString imagePath = dir.filePath(QStringLiteral("logo.png"));
    QImage logo(4, 4, QImage::Format_RGB32);
    logo.fill(Qt::red);
    ASSERT_TRUE(logo.save(imagePath));
    const QUrl url = QUrl::fromLocalFile(imagePath);
    // The page names a real image file and a stylesheet. Only the image is checked, because it
    // exists and a plain QTextDocument loads it.
    const QString html = QStringLiteral("<img src=\"%1\"><link rel=\"stylesheet\" href=\"%2\">")
                             .arg(url.toString(), QUrl::fromLocalFile(dir.filePath(QStringLiteral("x.css"))).toString());

    QTextDocument plain; // the fixture is sound: an ordinary document would load the picture
    plain.setHtml(html);
    ASSERT_FALSE(plain.resource(QTextDocument::ImageResource, url).isNull());

    ReportDocument sealed;
    sealed.setHtml(html);
    EXPECT_TRUE(sealed.resource(QTextDocument::ImageResource, url).isNull());
}

} // namespace

namespace {

// A paper too small for its margins still lays out, one line after another, and ends.
TEST(ReportPagesTest, PaperSmallerThanItsMarginsStillLaysOut)
{
    // Margins of 50 mm on each side exceed both sides of the 60 × 40 mm paper. The test only asks
    // that layout ends with all five lines printed.
    const ReportPages pages(ReportTemplate::fromText(QStringLiteral("<!--page 60x40 margin 50-->"
                                                                    "<!--lines--><p>{{D.FName}}</p><!--/lines-->")),
                            ReportData::sample(5));
    EXPECT_GE(pages.pageCount(), 1);
    const QString text = printedText(pages);
    EXPECT_TRUE(text.contains(QStringLiteral("示例商品5"))) << text.toStdString();
}

} // namespace
