// The preview and the designer, driven offscreen.

#include "RecordingOutput.h"
#include "common/print/TFM_Preview.h"
#include "common/print/TFM_ReportDesign.h"
#include "tests/support/Printers.h"
#include "tests/support/RecordingPrompt.h"

#include <QFile>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// An A5 landscape template: the header band shows the document name and page n of total, and the
// lines band repeats one table row per data line. Eighty sample lines fill more than two pages.
const char *Paged = "<!--page A5 landscape-->"
                    "<!--page-header--><p>{{单据名称}} {{页码}}/{{总页数}}</p><!--/page-header-->"
                    "<table><!--lines--><tr><td>{{D.FName}}</td></tr><!--/lines--></table>";

// Finds a child widget by object name. A missing widget marks the test failed with that name, and
// the caller still receives null.
template <typename T>
T *child(QWidget &window, const char *name)
{
    T *widget = window.findChild<T *>(QString::fromLatin1(name));
    EXPECT_NE(widget, nullptr) << name;
    return widget;
}

TEST(PreviewTest, PagesThroughZoomsPrintsAndSavesPdf)
{
    RecordingPrompt prompt;
    RecordingOutput output;
    const ReportPages pages(ReportTemplate::fromText(QString::fromUtf8(Paged)), ReportData::sample(80));
    // At least three pages are needed so that Next, Last and a disabled Next each land on a
    // distinct page.
    ASSERT_GT(pages.pageCount(), 2);
    TFM_Preview preview(pages, QStringLiteral("仓库打印机"), output);
    auto *label = child<QLabel>(preview, "LabelPage");
    EXPECT_EQ(label->text(), QStringLiteral("第 1 页 / 共 %1 页").arg(pages.pageCount()));
    EXPECT_FALSE(child<QPushButton>(preview, "BtnPrior")->isEnabled());

    QTest::mouseClick(child<QPushButton>(preview, "BtnNext"), Qt::LeftButton);
    // currentPage counts from zero while the label counts from one, so after one Next it is 1, the
    // second page.
    EXPECT_EQ(preview.currentPage(), 1);
    QTest::mouseClick(child<QPushButton>(preview, "BtnLast"), Qt::LeftButton);
    EXPECT_EQ(preview.currentPage(), pages.pageCount() - 1);
    EXPECT_FALSE(child<QPushButton>(preview, "BtnNext")->isEnabled());

    const int width = preview.findChild<QLabel *>(QStringLiteral("PageImage"))->pixmap().width();
    QTest::mouseClick(child<QPushButton>(preview, "BtnZoomIn"), Qt::LeftButton);
    EXPECT_GT(preview.findChild<QLabel *>(QStringLiteral("PageImage"))->pixmap().width(), width);

    QTest::mouseClick(child<QPushButton>(preview, "BtnPrint"), Qt::LeftButton);
    // Print sends one job to the printer given to the constructor, not to the output's default
    // printer.
    EXPECT_EQ(output.route(), QStringList{"仓库打印机"});

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("预览.pdf"));
    // choosePdfPath stands in for the file dialog, so the PDF goes to the temporary folder with no
    // user input.
    preview.choosePdfPath = [&](QWidget *) { return path; };
    QTest::mouseClick(child<QPushButton>(preview, "BtnPdf"), Qt::LeftButton);
    // Finding the last sample line in the PDF text shows that every page was written, not only the
    // page on screen.
    EXPECT_TRUE(pdfText(path).contains(QStringLiteral("示例商品80")));
    EXPECT_TRUE(prompt.texts().isEmpty());
}

class DesignerTest : public testing::Test
{
protected:
    // Each test starts from a one-line template written into a fresh temporary folder.
    void SetUp() override
    {
        path = dir.filePath(QStringLiteral("调拨单.vrt"));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray("<p>{{单据名称}}</p>"));
    }
    // Returns what is on disk now, or an empty string when the file cannot be opened.
    QString saved() const
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }

    RecordingPrompt prompt;
    QTemporaryDir dir;
    QString path;
};

TEST_F(DesignerTest, ThePreviewFollowsTheSourceAndSaveWritesIt)
{
    TFM_ReportDesign designer(path, ReportData::sample(80));
    ASSERT_TRUE(designer.isLoaded());
    auto *editor = child<QPlainTextEdit>(designer, "MemoSource");
    EXPECT_EQ(editor->toPlainText(), QStringLiteral("<p>{{单据名称}}</p>"));
    EXPECT_EQ(designer.previewPageCount(), 1);
    const QImage before = designer.previewPicture();

    editor->setPlainText(QString::fromUtf8(Paged));
    QTRY_VERIFY_WITH_TIMEOUT(designer.previewPageCount() > 2, 3000); // the live preview, shortly after typing
    EXPECT_NE(designer.previewPicture(), before);

    // Save writes the editor's current text and reports success once through the prompt.
    QTest::mouseClick(child<QPushButton>(designer, "BtnSave"), Qt::LeftButton);
    EXPECT_EQ(saved(), QString::fromUtf8(Paged));
    EXPECT_EQ(prompt.texts(), QStringList{"保存成功！"});
}

TEST_F(DesignerTest, RevertGoesBackToTheLastSavedText)
{
    TFM_ReportDesign designer(path, ReportData::sample());
    auto *editor = child<QPlainTextEdit>(designer, "MemoSource");
    editor->setPlainText(QStringLiteral("<p>改过</p>"));
    // Revert reloads the last saved text into the editor and leaves the file as it was.
    QTest::mouseClick(child<QPushButton>(designer, "BtnRevert"), Qt::LeftButton);
    EXPECT_EQ(editor->toPlainText(), QStringLiteral("<p>{{单据名称}}</p>"));
    EXPECT_EQ(saved(), QStringLiteral("<p>{{单据名称}}</p>"));
}

TEST_F(DesignerTest, AMissingTemplateIsTold)
{
    // A missing file leaves the designer unloaded, and the message gives the bare file name rather
    // than the whole path.
    TFM_ReportDesign designer(dir.filePath(QStringLiteral("无此模板.vrt")), ReportData::sample());
    EXPECT_FALSE(designer.isLoaded());
    EXPECT_EQ(prompt.texts(), QStringList{"打印模板文件不存在：无此模板.vrt"});
}

// A template that is a link out of its folder is neither read nor written through, also when it
// became one after the designer opened it.
TEST_F(DesignerTest, ATemplateLeadingOutOfItsFolderIsNeitherReadNorWritten)
{
    QTemporaryDir elsewhere;
    const QString outside = elsewhere.filePath(QStringLiteral("books.txt"));
    QFile file(outside);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("the books");
    file.close();
    // A link placed in the folder that points outside it is refused at load.
    ASSERT_TRUE(QFile::link(outside, dir.filePath(QStringLiteral("销售单.vrt"))));
    EXPECT_FALSE(TFM_ReportDesign(dir.filePath(QStringLiteral("销售单.vrt")), ReportData::sample()).isLoaded());

    TFM_ReportDesign designer(path, ReportData::sample());
    ASSERT_TRUE(designer.isLoaded());
    // After a good load, the file is swapped for a link leading outward. Save must then refuse and
    // leave the outside file's text intact, and each refusal names its own file.
    ASSERT_TRUE(QFile::remove(path));
    ASSERT_TRUE(QFile::link(outside, path));
    QTest::mouseClick(child<QPushButton>(designer, "BtnSave"), Qt::LeftButton);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), "the books");
    EXPECT_EQ(prompt.texts(), QStringList({"打印模板文件不在报表目录中：销售单.vrt", "打印模板文件不在报表目录中：调拨单.vrt"}));
}

} // namespace
