/*
 * Checks that exportGrid writes the goods grid of the GoodsGridTest fixture to CSV, tab-separated
 * text, HTML, RTF and XLSX, so that reading each file back gives the grid's caption, rows and
 * footer. Every test goes through exported(), which writes into a temporary directory and returns
 * the bytes, and then parses them with ExportReaders or zipEntries. Further tests cover escaping,
 * exporting only selected rows, rows the model has not fetched yet, paths that cannot be written,
 * and spreadsheetCell, the rule that quotes cells a spreadsheet would evaluate.
 */
#include "ExportReaders.h"
#include "GoodsGridTest.h"
#include "ZipEntries.h"

#include "common/db/TransactionGuard.h"
#include "common/ui/ExportText.h"
#include "common/ui/GridExport.h"

#include <QFile>
#include <QTemporaryDir>

namespace {

class GridExportTest : public GoodsGridTest
{
protected:
    // Writes the grid to grid.<extension> in the temporary directory and returns the file's bytes.
    // A failed export fails the current test and reports its error, and a file that cannot be
    // opened yields an empty array. An empty rows list exports every row, which
    // AllRowsMeansTheWholeQuery relies on.
    QByteArray exported(ExportFormat format, const QList<int> &rows = {})
    {
        const QString path = dir.filePath(QStringLiteral("grid.") + extensionOf(format));
        QString error;
        EXPECT_TRUE(exportGrid(*model, rows, format, path, &error)) << error.toStdString();
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // QTemporaryDir removes itself and its contents when the fixture is destroyed, so each test
    // starts with an empty directory.
    QTemporaryDir dir;
};

TEST_P(GridExportTest, TextFormatsReadBackAsTheGrid)
{
    struct Case
    {
        ExportFormat format;
        // Parses exported bytes into lines of cell texts, which can be compared with
        // expectedLines().
        ExportReaders::Lines (*read)(const QByteArray &);
    };
    const QList<Case> cases = {
        {ExportFormat::Csv, ExportReaders::csv},
        {ExportFormat::Txt, ExportReaders::tabText},
        {ExportFormat::Html, ExportReaders::html},
        {ExportFormat::Rtf, ExportReaders::rtf},
    };
    // The extension in the message names the format that failed.
    for (const Case &c : cases)
        EXPECT_EQ(c.read(exported(c.format)), expectedLines()) << extensionOf(c.format).toStdString();
}

TEST_P(GridExportTest, TextFormatsEscapeWhatTheirSyntaxUses)
{
    // CSV doubles a quote inside a cell and encloses a cell that holds quotes or a comma in
    // quotes. HTML writes "<" as an entity.
    EXPECT_TRUE(exported(ExportFormat::Csv).contains(R"("Nuts ""big"", salted")"));
    EXPECT_TRUE(exported(ExportFormat::Html).contains("&lt;"));
    const QByteArray rtf = exported(ExportFormat::Rtf);
    EXPECT_TRUE(rtf.contains("\\u21487?\\u21475?")) << "可口 as \\u escapes";
    // A byte above 127 reads as negative in a signed char, so this loop finds any byte outside
    // ASCII.
    for (char byte : rtf)
        ASSERT_GE(byte, 0) << "RTF stays ASCII";
}

TEST_P(GridExportTest, XlsxHoldsTextsAndNumbers)
{
    // An XLSX file is a zip archive. Its texts sit in the shared string table, escaped as XML, and
    // its cells in the first worksheet.
    const QMap<QString, QByteArray> book = zipEntries(exported(ExportFormat::Xlsx));
    const QString strings = QString::fromUtf8(book.value("xl/sharedStrings.xml"));
    const QString sheet = QString::fromUtf8(book.value("xl/worksheets/sheet1.xml"));
    ASSERT_FALSE(sheet.isEmpty());
    for (const QString &caption : Captions)
        EXPECT_TRUE(strings.contains(caption)) << caption.toStdString();
    EXPECT_TRUE(strings.contains(QStringLiteral("可口可乐")));
    EXPECT_TRUE(strings.contains(QStringLiteral("雪碧&lt;小&gt;&amp;")));
    // A code such as 001 is stored as a shared string, so its leading zeros survive.
    EXPECT_TRUE(strings.contains("001")) << "codes stay texts";
    // Row 1 holds the captions and rows 2 to 4 the three data rows, so C3 is a data row's price
    // and C5 the footer. Both are bare values, not strings.
    EXPECT_TRUE(sheet.contains(QRegularExpression(R"(<c r="C3"[^>]*><v>12.5</v></c>)"))) << "a price as a number";
    EXPECT_TRUE(sheet.contains(QRegularExpression(R"(<c r="C5"[^>]*><v>116</v></c>)"))) << "the footer sum";
}

TEST_P(GridExportTest, SelectedRowsOnly)
{
    // expectedLines({0, 2}) gives what an export of model rows 0 and 2 should read back as.
    EXPECT_EQ(ExportReaders::csv(exported(ExportFormat::Csv, {0, 2})), expectedLines({0, 2}));
}

TEST_P(GridExportTest, AllRowsMeansTheWholeQuery)
{
    {
        TransactionGuard transaction(db());
        // The codes run from 10000 to 10299, a leading 1 followed by the index zero-padded to four
        // digits, so all 300 codes differ. Each row has price 1.
        for (int i = 0; i < 300; ++i) {
            Sql::exec(db(), "insert into Goods(FIncode, FName, FjName, FLeiBie, FLSJ) values(?, 'n', 'n', '01', 1)",
                      {QStringLiteral("1%1").arg(i, 4, 10, QChar(u'0'))});
        }
        // The 300 inserts are committed together before the data set reopens.
        transaction.commit();
    }
    dataSet->open();
    // The 3 fixture rows plus the 300 inserted rows make 303. This assertion shows that the model
    // holds fewer, so the export itself must fetch the rest.
    ASSERT_LT(dataSet->rowCount(), 303) << "the grid has not fetched every row yet";
    const ExportReaders::Lines lines = ExportReaders::csv(exported(ExportFormat::Csv));
    // One caption line, 303 rows and the footer line.
    EXPECT_EQ(lines.size(), 1 + 303 + 1);
    // The footer counts the 303 rows and sums their prices: 116 from the fixture rows plus 300 × 1
    // makes 416.
    EXPECT_EQ(lines.last(), QStringList({QStringLiteral("合计"), "303", "416"}));
}

TEST_P(GridExportTest, UnwritablePathFailsWithAReasonAndNoFile)
{
    for (ExportFormat format :
         {ExportFormat::Xlsx, ExportFormat::Html, ExportFormat::Rtf, ExportFormat::Txt, ExportFormat::Csv}) {
        // The missing subdirectory never exists, so opening the file fails for every format.
        const QString path = dir.filePath(QStringLiteral("missing/grid.") + extensionOf(format));
        QString error;
        EXPECT_FALSE(exportGrid(*model, {}, format, path, &error)) << path.toStdString();
        EXPECT_FALSE(error.isEmpty()) << path.toStdString();
        // A failed export must not leave a partial file behind.
        EXPECT_FALSE(QFile::exists(path));
    }
}

// A cell that a spreadsheet would take for a formula reaches the comma- and tab-separated files
// with a leading "'"; a number of a numeric column, negative ones included, stays a number.
TEST_P(GridExportTest, CellsASpreadsheetWouldRunAreWrittenAsTexts)
{
    struct Case
    {
        QString code, name, price;
        QStringList written; // code, name, price as a reader of the file sees them
    };
    const QList<Case> cases = {
        {"101", "=HYPERLINK(\"http://x\",\"点击\")", "-12.5", {"101", "'=HYPERLINK(\"http://x\",\"点击\")", "-12.5"}},
        {"102", "+1+cmd|' /C calc'!A0", "3", {"102", "'+1+cmd|' /C calc'!A0", "3"}},
        {"103", "-2+3", "0", {"103", "'-2+3", "0"}},
        {"104", "@SUM(A1:A9)", "1", {"104", "'@SUM(A1:A9)", "1"}},
        {"-105", "a=b", "-0.5", {"'-105", "a=b", "-0.5"}}, // a code is a text, whatever it looks like
    };
    for (const Case &c : cases) {
        // All five rows share FjName 'x', so the query below selects only them. Each price is
        // bound as a Decimal.
        Sql::exec(db(), "insert into Goods(FIncode, FName, FjName, FLeiBie, FLSJ) values(?, ?, 'x', '01', ?)",
                  {c.code, c.name, QVariant::fromValue(Decimal::parse(c.price).value())});
    }
    // Ordering by price fixes the order of the expected lines.
    dataSet->setSql("select FIncode, FName, FLSJ from Goods where FjName='x' order by FLSJ");
    dataSet->open();
    ASSERT_EQ(dataSet->rowCount(), cases.size());
    ExportReaders::Lines expected{Captions};
    // The prices -12.5, -0.5, 0, 1 and 3 put the cases in the order 0, 4, 2, 3, 1.
    for (const Case &c : {cases[0], cases[4], cases[2], cases[3], cases[1]}) // by price
        expected << c.written;
    // The footer counts five rows, and the prices sum to -12.5 + 3 + 0 + 1 - 0.5 = -9.
    expected << QStringList{QStringLiteral("合计"), "5", "-9"};
    EXPECT_EQ(ExportReaders::csv(exported(ExportFormat::Csv)), expected);
    // The tab-separated text applies the same quoting as CSV.
    EXPECT_EQ(ExportReaders::tabText(exported(ExportFormat::Txt)), expected);
}

TEST(SpreadsheetCell, OnlyATextThatWouldRunGetsTheQuote)
{
    struct Case
    {
        QString text;
        bool number;
        QString written;
    };
    // A quote goes before any text that starts with =, +, -, @, a tab or a carriage return, and
    // before such a sign behind leading spaces. A cell marked as a number is left alone only if it
    // reads as one, so "-" marked numeric still gets the quote, and so does "-12.5" passed as
    // text. An empty cell stays empty.
    const QList<Case> cases = {
        {"=1+1", false, "'=1+1"},        {"=1+1", true, "'=1+1"},   {"+86 138", false, "'+86 138"},
        {"-12.5", true, "-12.5"},        {"-12.5", false, "'-12.5"}, {"-", true, "'-"},
        {"@x", false, "'@x"},            {"\tx", false, "'\tx"},     {"\r=1", false, "'\r=1"},
        {"a=1", false, "a=1"},           {"  =1", false, "'  =1"},      {"", true, ""},
        {"可乐", false, "可乐"},          {"12.5", true, "12.5"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(spreadsheetCell(c.text, c.number), c.written) << c.text.toStdString() << " " << c.number;
}

// Instantiates the parameterised tests with the database parameters that INSTANTIATE_DB_TEST_SUITE
// supplies.
INSTANTIATE_DB_TEST_SUITE(GridExportTest);

} // namespace
