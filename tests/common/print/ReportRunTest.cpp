// Where a report goes: printers by name, copies, the second printer, preview or print at once,
// and the refusals that leave nothing printed.

#include "RecordingOutput.h"
#include "common/print/ReportFiles.h"
#include "common/print/ReportRun.h"
#include "tests/support/Printers.h"
#include "tests/support/RecordingPrompt.h"

#include <gtest/gtest.h>

namespace {

// One printer lookup: the name asked for, the installed printers, the output's default, and the
// name resolve must return.
struct ChoiceCase
{
    const char *asked;
    QStringList installed;
    const char *defaultName;
    const char *chosen;
};

class PrinterChoiceTest : public testing::TestWithParam<ChoiceCase>
{
};

TEST_P(PrinterChoiceTest, ChoosesTheInstalledPrinter)
{
    RecordingOutput output;
    output.printers = GetParam().installed;
    output.defaultName = QString::fromUtf8(GetParam().defaultName);
    EXPECT_EQ(PrinterChoice::resolve(QString::fromUtf8(GetParam().asked), output), QString::fromUtf8(GetParam().chosen));
}

const QStringList Two{QStringLiteral("A"), QStringLiteral("B")};

// An installed name is kept. An empty name, <系统默认打印机>, Default Printer or a name not installed
// gives the default. With no default, the first installed printer is used, and with none installed
// the result is empty.
INSTANTIATE_TEST_SUITE_P(Names, PrinterChoiceTest,
                         testing::Values(ChoiceCase{"B", Two, "A", "B"}, ChoiceCase{"", Two, "B", "B"},
                                         ChoiceCase{"<系统默认打印机>", Two, "B", "B"},
                                         ChoiceCase{"Default Printer", Two, "B", "B"},
                                         ChoiceCase{"Gone", Two, "B", "B"}, ChoiceCase{"Gone", Two, "", "A"},
                                         ChoiceCase{"A", {}, "", ""}));

class ReportRunTest : public testing::Test
{
protected:
    // Every test prints one page whose body is the document name 调拨单, so a job's text shows that
    // the report arrived.
    ReportRunTest()
        : pages(ReportTemplate::fromText(QStringLiteral("<p>{{单据名称}}</p>")), data())
    {
    }
    static ReportData data()
    {
        ReportData d;
        d.variables[QStringLiteral("单据名称")] = QStringLiteral("调拨单");
        return d;
    }
    // A printer-setup row whose first printer is always 仓库打印机, one of RecordingOutput's printers
    // but not its default.
    PrinterSetRow row(const QString &mode, const QString &copies, const QString &second) const
    {
        PrinterSetRow r;
        r.printer = QStringLiteral("仓库打印机");
        r.printer2 = second;
        r.printMode = mode;
        r.copiesText = copies;
        return r;
    }
    // Runs the fixture's pages through ReportRun with the recording output. By default the second
    // printer may print too.
    bool run(const PrinterSetRow &r, ReportRun::Printers printers = ReportRun::Printers::FirstThenSecond)
    {
        return ReportRun::run(pages, r, printers, output);
    }

    RecordingPrompt prompt;
    RecordingOutput output;
    ReportPages pages;
};

TEST_F(ReportRunTest, CopiesOnTheFirstPrinterThenOnTheSecond)
{
    ASSERT_TRUE(run(row(QStringLiteral("直接打印"), QStringLiteral("2"), QStringLiteral("前台打印机"))));
    // Each copy is its own job: two copies on the first printer, then two on the second.
    EXPECT_EQ(output.route(), QStringList({"仓库打印机", "仓库打印机", "前台打印机", "前台打印机"}));
    EXPECT_TRUE(output.jobs.first().text.contains(QStringLiteral("调拨单")));
    EXPECT_TRUE(prompt.texts().isEmpty());
}

TEST_F(ReportRunTest, TheSecondPrinterPrintsOnlyWhenNamedAndWanted)
{
    ASSERT_TRUE(run(row(QStringLiteral("直接打印"), QStringLiteral("2"), QStringLiteral("禁用"))));
    ASSERT_TRUE(run(row(QStringLiteral("直接打印"), QString(), QString())));
    ASSERT_TRUE(run(row(QStringLiteral("直接打印"), QStringLiteral("1"), QStringLiteral("前台打印机")),
                    ReportRun::Printers::FirstOnly));
    // Four jobs in all. 禁用 counts as no second printer (2 copies), empty copies count as one, and
    // FirstOnly ignores the named second printer.
    EXPECT_EQ(output.route(), QStringList({"仓库打印机", "仓库打印机", "仓库打印机", "仓库打印机"}));
}

TEST_F(ReportRunTest, AnythingButPrintAtOncePreviews)
{
    ASSERT_TRUE(run(row(QStringLiteral("预览后打印"), QStringLiteral("1"), QStringLiteral("前台打印机"))));
    ASSERT_TRUE(run(row(QString(), QStringLiteral("1"), QStringLiteral("禁用"))));
    // Previews go to each printer in turn, as prints do. Preview mode with a second printer shows
    // two previews, and an empty mode shows one.
    EXPECT_EQ(output.route(), QStringList({"preview:仓库打印机", "preview:前台打印机", "preview:仓库打印机"}));
}

TEST_F(ReportRunTest, AWrongCopyCountIsToldAndNothingPrints)
{
    // Non-numbers, zero, negatives and fractions are all refused before any job starts, and each
    // is told with the text as given.
    for (const char *copies : {"x", "0", "-1", "1.5"}) {
        EXPECT_FALSE(run(row(QStringLiteral("直接打印"), QString::fromUtf8(copies), QStringLiteral("禁用")))) << copies;
        EXPECT_EQ(prompt.texts().last(), QStringLiteral("打印份数无效：") + QString::fromUtf8(copies));
    }
    EXPECT_TRUE(output.jobs.isEmpty());
}

TEST_F(ReportRunTest, NoPrinterInstalledIsToldForAPrintButAPreviewStillShows)
{
    // With no printer installed, a print is refused with NoPrinterMessage, yet a preview still
    // opens with an empty printer name.
    output.printers.clear();
    EXPECT_FALSE(run(row(QStringLiteral("直接打印"), QStringLiteral("1"), QStringLiteral("禁用"))));
    EXPECT_EQ(prompt.texts(), QStringList{PrinterChoice::NoPrinterMessage});
    EXPECT_TRUE(run(row(QStringLiteral("预览后打印"), QStringLiteral("1"), QStringLiteral("禁用"))));
    EXPECT_EQ(output.route(), QStringList{"preview:"});
}

TEST_F(ReportRunTest, APrinterThatRefusesIsTold)
{
    output.refuse = true;
    EXPECT_FALSE(run(row(QStringLiteral("直接打印"), QStringLiteral("2"), QStringLiteral("前台打印机"))));
    // Only one message comes: the refusal on the first printer is told with that printer's name,
    // and nothing further is reported.
    EXPECT_EQ(prompt.texts(), QStringList{QStringLiteral("打印失败！打印机：仓库打印机")});
}

TEST(ReportFilesTest, OnlyABareNameInsideTheFolderIsRead)
{
    RecordingPrompt prompt;
    QTemporaryDir dir;
    QFile inside(dir.filePath(QStringLiteral("销售单.vrt")));
    ASSERT_TRUE(inside.open(QIODevice::WriteOnly));
    inside.write("<p>{{单据名称}}</p>");
    inside.close();
    EXPECT_TRUE(ReportFiles::load(dir.path(), QStringLiteral("销售单.vrt")).has_value());
    // Refused names: a parent step, any slash or backslash, an absolute path, a drive prefix, ..
    // alone, a leading space and the empty name. Each one is told with 打印模板文件名无效 and the name.
    for (const char *name : {"../销售单.vrt", "a/销售单.vrt", "a\\销售单.vrt", "/etc/passwd", "C:x.vrt", "..", " 销售单.vrt", ""})
        EXPECT_FALSE(ReportFiles::load(dir.path(), QString::fromUtf8(name)).has_value()) << name;
    EXPECT_FALSE(ReportFiles::load(dir.path(), QStringLiteral("无此模板.vrt")).has_value());
    // Nine messages: eight for the bad names and one for the missing file. The good load tells
    // nothing.
    EXPECT_EQ(prompt.texts().size(), 9);
    EXPECT_EQ(prompt.texts().first(), QStringLiteral("打印模板文件名无效：../销售单.vrt"));
    EXPECT_EQ(prompt.texts().last(), QStringLiteral("打印模板文件不存在：无此模板.vrt"));
}

// A template that is a link is read only when it leads to a file of the folder.
TEST(ReportFilesTest, ALinkOutOfTheFolderIsRefused)
{
    RecordingPrompt prompt;
    QTemporaryDir dir;
    QTemporaryDir elsewhere;
    for (const QString &path : {dir.filePath(QStringLiteral("销售单.vrt")), elsewhere.filePath(QStringLiteral("x.vrt"))}) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("<p>{{单据名称}}</p>");
    }
    // 零售单 links to a file of the folder and loads. 采购单 and 调拨单 link outside it, and each is
    // refused with the not-in-folder message.
    ASSERT_TRUE(QFile::link(dir.filePath(QStringLiteral("销售单.vrt")), dir.filePath(QStringLiteral("零售单.vrt"))));
    ASSERT_TRUE(QFile::link(elsewhere.filePath(QStringLiteral("x.vrt")), dir.filePath(QStringLiteral("采购单.vrt"))));
    ASSERT_TRUE(QFile::link(QStringLiteral("/etc/passwd"), dir.filePath(QStringLiteral("调拨单.vrt"))));
    EXPECT_TRUE(ReportFiles::load(dir.path(), QStringLiteral("零售单.vrt")).has_value());
    EXPECT_FALSE(ReportFiles::load(dir.path(), QStringLiteral("采购单.vrt")).has_value());
    EXPECT_FALSE(ReportFiles::load(dir.path(), QStringLiteral("调拨单.vrt")).has_value());
    EXPECT_EQ(prompt.texts(), QStringList({QStringLiteral("打印模板文件不在报表目录中：采购单.vrt"),
                                           QStringLiteral("打印模板文件不在报表目录中：调拨单.vrt")}));
}

} // namespace
