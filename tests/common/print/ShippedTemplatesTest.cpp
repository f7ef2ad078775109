// The templates shipped beside the programs: each one reads, lays out on its paper and prints the
// variables every print sets.

#include "RecordingOutput.h"
#include "common/print/ReportFiles.h"
#include "tests/support/Printers.h"
#include "tests/support/RecordingPrompt.h"

#include <QDir>
#include <QRegularExpression>
#include <gtest/gtest.h>

namespace {

// Every file in the report folder with the report extension must load, lay out the same sample
// data on exactly one page and print two strings: a fixed company text and the title set below.
TEST(ShippedTemplatesTest, EveryTemplatePrintsTheCompanyAndTheTitle)
{
    RecordingPrompt prompt;
    const QDir folder(QStringLiteral(VANTORY_REPORT_DIR));
    const QStringList names = folder.entryList({QStringLiteral("*") + ReportFiles::Extension}, QDir::Files, QDir::Name);
    // A floor on the count makes an empty or wrong folder fail, where the loop alone would pass
    // with nothing checked.
    ASSERT_GE(names.size(), 21);
    ReportData data = ReportData::sample(3);
    data.variables[QStringLiteral("单据名称")] = QStringLiteral("样张标题");
    // The content starts with a carriage return and uses carriage returns between its lines. It
    // stays in the data so every template is laid out with a multi-line value present.
    data.variables[QStringLiteral("内容")] = QStringLiteral("\r第一行\r第二行");
    for (const QString &name : names) {
        const auto loaded = ReportFiles::load(folder.path(), name);
        ASSERT_TRUE(loaded.has_value()) << name.toStdString();
        const ReportPages pages(*loaded, data);
        // All whitespace is stripped before searching, so a line break or spacing that the layout
        // puts inside a printed string cannot split it.
        const QString text = printedText(pages).remove(QRegularExpression(QStringLiteral("\\s+")));
        EXPECT_EQ(pages.pageCount(), 1) << name.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("示例商店"))) << name.toStdString() << "\n" << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("样张标题"))) << name.toStdString();
    }
    // Checked once after all templates: no prompt text may have been recorded while any of them
    // loaded or was laid out.
    EXPECT_TRUE(prompt.texts().isEmpty());
}

} // namespace
