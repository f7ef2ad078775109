// What a reader finds in a saved PDF is what was printed: every character names itself in the
// PDF's text, and the cells of a table row stand on one baseline.

#include "RecordingOutput.h"
#include "common/print/ReportDocument.h"
#include "common/print/ReportPages.h"
#include "tests/support/Printers.h"

#include <QAbstractTextDocumentLayout>
#include <QFontInfo>
#include <QRegularExpression>
#include <QTextBlock>
#include <QTextLayout>
#include <gtest/gtest.h>

namespace {

QString withoutBlanks(QString text)
{
    return text.remove(QRegularExpression(QStringLiteral("\\s+")));
}

// Every ideograph drawn like a radical (入 and ⼊, 日 and ⽇, 金 and ⾦) and the simplified forms
// drawn like a radical's variant (页 and ⻚): CJK faces that give both one glyph make a PDF read
// the radical back.
QString ideographsWithRadicalTwins()
{
    QString text;
    for (char32_t radical = 0x2F00; radical <= 0x2FD5; ++radical)
        text += QString::fromUcs4(&radical, 1).normalized(QString::NormalizationForm_KC);
    return text + QStringLiteral("纟见角讠贝车钅长门韦页风飞饣马鱼鸟卤麦黄齐齿龙户");
}

bool isRadical(QChar c)
{
    return c.unicode() >= 0x2E80 && c.unicode() <= 0x2FDF;
}

TEST(PrintedTextTest, ThePrintFaceIsInstalled)
{
    EXPECT_EQ(QFontInfo(ReportDocument().defaultFont()).family(), ReportDocument::Families.first())
        << "the Debian package fonts-wqy-zenhei is missing (scripts/install-deps.sh installs it)";
}

TEST(PrintedTextTest, ASavedPdfReadsAsTheCharactersPrinted)
{
    const QStringList texts = {QStringLiteral("入库单"),
                               QStringLiteral("日期：2010-08-01"),
                               QStringLiteral("金额 ¥24.00"),
                               QStringLiteral("G1(可乐) 330ml ×12"),
                               QStringLiteral("户名：幸福超市 第 1 页 / 共 1 页"),
                               QStringLiteral("ABCXYZ abcxyz 0123456789 ,.;:!?%&()[]+-*/=@#"),
                               ideographsWithRadicalTwins()};
    const QString boldText = QStringLiteral("合计金额：贰拾肆圆整");
    ReportData data;
    for (const QString &text : texts)
        data.lines << ReportRow{{QStringLiteral("FName"), text}};
    data.variables[QStringLiteral("合计")] = boldText;
    const ReportPages pages(ReportTemplate::fromText(QStringLiteral("<!--page A4 portrait margin 10-->"
                                                                    "<!--lines--><p>{{D.FName}}</p><!--/lines-->"
                                                                    "<p><b>{{合计}}</b></p>")),
                            data);
    ASSERT_EQ(pages.pageCount(), 1);

    const QString printed = printedText(pages);
    EXPECT_EQ(withoutBlanks(printed), withoutBlanks(texts.join(QString()) + boldText)) << printed.toStdString();
    for (const QChar c : printed)
        EXPECT_FALSE(isRadical(c)) << "read back as the radical U+" << QString::number(c.unicode(), 16).toStdString();
}

// The rows of a document's table mix CJK captions, Latin codes and figures; each cell's first
// line stands on the same baseline as its neighbours'.
TEST(PrintedTextTest, TheCellsOfARowShareOneBaseline)
{
    struct Case
    {
        const char *name;
        const char *row;
    };
    const Case cases[] = {
        {"captions", "<th>商品名称</th><th>Code</th><th>数量</th><th>12.50</th>"},
        {"a line", "<td>可乐</td><td>G1</td><td>12.50</td><td>330ml 瓶</td><td>ABC</td>"},
        {"a total", "<td><b>合计</b></td><td>24.00</td><td><b>¥24.00</b></td>"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ReportDocument document;
        document.setHtml(QStringLiteral("<table cellpadding=\"3\"><tr>%1</tr></table>").arg(QString::fromUtf8(c.row)));
        document.setTextWidth(800);
        QList<qreal> baselines;
        for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
            if (block.text().isEmpty())
                continue;
            const QRectF box = document.documentLayout()->blockBoundingRect(block);
            const QTextLine line = block.layout()->lineAt(0);
            baselines << box.top() + line.y() + line.ascent();
        }
        ASSERT_GE(baselines.size(), 3);
        for (qreal baseline : baselines)
            EXPECT_NEAR(baseline, baselines.first(), 0.01);
    }
}

} // namespace
