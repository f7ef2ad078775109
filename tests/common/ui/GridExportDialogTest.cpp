/*
 * Tests the grid export, checking withExtension alone and then ExportGrid driven through a
 * save-dialog runner that stands in for the user. choose installs a runner that records the
 * offered filters and suggested name, then picks a file name and the CSV filter, or cancels. The
 * written file is read back with ExportReaders::csv and compared with GoodsGridTest's expected
 * lines. RecordingPrompt answers confirmations from its answers list and records warnings.
 * TearDown clears the runner before the grid and model go.
 */
#include "ExportReaders.h"
#include "GoodsGridTest.h"
#include "tests/support/RecordingPrompt.h"

#include "common/ui/DataGrid.h"
#include "common/ui/GridExport.h"
#include "common/ui/GridExportDialog.h"

#include <QFile>
#include <QFileDialog>
#include <QTableView>
#include <QTemporaryDir>

namespace {

TEST(ExportExtensionTest, AppendedUnlessTheNameEndsWithIt)
{
    struct Case
    {
        QString name;
        ExportFormat format;
        QString expected;
    };
    // An extension counts only with its dot, in any letter case, and only the chosen format's own
    // one: .csv under Txt, .xls under Xlsx and .html under Html are all extended.
    const QList<Case> cases = {
        {"stock", ExportFormat::Csv, "stock.csv"},
        {"stock.CSV", ExportFormat::Csv, "stock.CSV"},
        {"stock.Csv", ExportFormat::Csv, "stock.Csv"},
        {"stockcsv", ExportFormat::Csv, "stockcsv.csv"}, // the letters alone are no extension
        {"stock.csv", ExportFormat::Txt, "stock.csv.txt"},
        {"report.xls", ExportFormat::Xlsx, "report.xls.xlsx"},
        {"report.XLSX", ExportFormat::Xlsx, "report.XLSX"},
        {"page.htm", ExportFormat::Html, "page.htm"},
        {"page.html", ExportFormat::Html, "page.html.htm"},
        {"letter", ExportFormat::Rtf, "letter.rtf"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(withExtension(c.name, c.format), c.expected) << c.name.toStdString();
}

class GridExportDialogTest : public GoodsGridTest
{
protected:
    void SetUp() override
    {
        GoodsGridTest::SetUp();
        // A skipped base SetUp leaves no model, so the grid is made only when the test runs.
        if (!IsSkipped())
            grid = std::make_unique<DataGrid>(QStringLiteral("DBGridEh1"), model);
    }

    void TearDown() override
    {
        // An empty runner removes the one set by choose, so no later export uses it.
        setSaveDialogRunner({});
        grid.reset();
        GoodsGridTest::TearDown();
    }

    // The user picks the file name (without extension) and the CSV filter; nullptr cancels.
    void choose(const QString *name)
    {
        // name is captured by pointer, so the string must outlive the ExportGrid call; each test
        // keeps it as a local.
        setSaveDialogRunner([this, name](QFileDialog &dialog) {
            seenFilters = dialog.nameFilters();
            // Before a file is picked, selectedFiles holds the suggested path; only its file name
            // is kept.
            seenSuggestion = QFileInfo(dialog.selectedFiles().value(0)).fileName();
            if (!name)
                return false;
            dialog.selectFile(*name);
            // The CSV filter is found by its place in exportFilters, indexed by ExportFormat.
            dialog.selectNameFilter(exportFilters().at(int(ExportFormat::Csv)));
            return true;
        });
    }

    QByteArray fileBytes(const QString &path) const
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    QTemporaryDir dir;
    std::unique_ptr<DataGrid> grid;
    RecordingPrompt prompt;
    QStringList seenFilters;
    QString seenSuggestion;
};

TEST_P(GridExportDialogTest, OffersTheFiveFormatsAndSavesWithTheExtension)
{
    const QString name = dir.filePath("stock");
    choose(&name);
    ExportGrid(grid.get(), QStringLiteral("库存"));

    // Five filters in this order, each listing both letter cases of its extension.
    EXPECT_EQ(seenFilters, QStringList({QStringLiteral("Excel表格(*.xlsx *.XLSX)"), QStringLiteral("HTML文档(*.htm *.HTM)"),
                                        QStringLiteral("RTF格式(*.rtf *.RTF)"), QStringLiteral("纯文本文件(*.txt *.TXT)"),
                                        QStringLiteral("逗号分隔文本格式(*.csv *.CSV)")}));
    // The title passed to ExportGrid becomes the suggested file name.
    EXPECT_EQ(seenSuggestion, QStringLiteral("库存"));
    EXPECT_EQ(ExportReaders::csv(fileBytes(name + ".csv")), expectedLines());
    EXPECT_TRUE(prompt.messages.isEmpty());
}

TEST_P(GridExportDialogTest, ExportsOnlyTheSelectedRowsWhenThereAreSome)
{
    const QString name = dir.filePath("stock");
    choose(&name);
    QItemSelectionModel *selection = grid->view()->selectionModel();
    // Rows 0 and 2 are selected, so codes 001 and 003 are written, while expectedLines keeps the
    // all-rows footer of 3 and 116.
    for (int row : {0, 2})
        selection->select(model->index(row, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    ExportGrid(grid.get(), {});
    EXPECT_EQ(ExportReaders::csv(fileBytes(name + ".csv")), expectedLines({0, 2}));
}

TEST_P(GridExportDialogTest, CancelWritesNothing)
{
    choose(nullptr);
    ExportGrid(grid.get(), QStringLiteral("stock"));
    EXPECT_TRUE(QDir(dir.path()).isEmpty());
    EXPECT_TRUE(prompt.messages.isEmpty());
}

TEST_P(GridExportDialogTest, AnExistingFileIsReplacedOnlyWhenConfirmed)
{
    const QString name = dir.filePath("stock");
    choose(&name);
    QFile old(name + ".csv");
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("old");
    old.close();

    // One answer per ExportGrid call: the first confirm is refused, the second accepted.
    prompt.answers = {false, true};
    ExportGrid(grid.get(), {});
    ASSERT_EQ(prompt.messages.size(), 1);
    EXPECT_EQ(prompt.messages[0].kind, "confirm");
    // The question begins with the bare file name, not the folder.
    EXPECT_TRUE(prompt.messages[0].text.startsWith("stock.csv"));
    // Refusing leaves the old bytes in place.
    EXPECT_EQ(fileBytes(name + ".csv"), "old");

    ExportGrid(grid.get(), {});
    EXPECT_EQ(ExportReaders::csv(fileBytes(name + ".csv")), expectedLines());
}

TEST_P(GridExportDialogTest, FailureIsReportedInTheSystemsWords)
{
    // The folder missing does not exist, so writing fails and a single warning with a title is
    // expected.
    const QString name = dir.filePath("missing/stock");
    choose(&name);
    ExportGrid(grid.get(), {});
    ASSERT_EQ(prompt.messages.size(), 1);
    EXPECT_EQ(prompt.messages[0].kind, "warn");
    EXPECT_EQ(prompt.messages[0].text, QStringLiteral("保存文件发生异常,请检查是否有重名文件并且该文件没有被打开!"));
    EXPECT_EQ(prompt.messages[0].title, QStringLiteral("提示"));
}

INSTANTIATE_DB_TEST_SUITE(GridExportDialogTest);

} // namespace
