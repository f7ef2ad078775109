// Printing the documents of the document window: what each page prints, the refusals, the
// templates it may read, and the runs on the two printers, read back from the PDF of each job.

#include "DocumentFixture.h"

#include "backoffice/core/Session.h"
#include "backoffice/documents/DocumentPrint.h"
#include "backoffice/documents/DocumentTemplateDesign.h"
#include "common/print/TFM_ReportDesign.h"
#include "tests/common/print/RecordingOutput.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTimer>

namespace {

// Saves documents through DocumentEntry, prints them with DocumentPrint into a RecordingOutput,
// and checks the jobs' text, the printers they went to and the prompts recorded; each test has its
// own program folder holding copies of the shipped templates.
class DocumentPrintTest : public DocumentTest
{
protected:
    void SetUp() override
    {
        DocumentTest::SetUp();
        if (IsSkipped())
            return;
        // The shipped templates, in the folder "report" of a program folder of this test.
        ASSERT_TRUE(QDir(programDir.path()).mkpath(QStringLiteral("report")));
        const QDir shipped(QStringLiteral(VANTORY_REPORT_DIR));
        // Only .vrt files are copied, and any failed copy stops the test, because printing reads
        // its templates from this folder.
        for (const QString &name : shipped.entryList({QStringLiteral("*.vrt")}))
            ASSERT_TRUE(QFile::copy(shipped.filePath(name), QDir(programDir.path()).filePath(QStringLiteral("report/") + name)));
        // The operator name set here is what prints as 操作员：张三.
        session.CurOperName = QStringLiteral("张三");
        // Default for every test: direct printing, one copy and the second printer off; tests that
        // need other runs call setPrinting again.
        setPrinting(QStringLiteral("直接打印"), QStringLiteral("1"), QStringLiteral("禁用"));
    }

    // The print settings of every document kind.
    void setPrinting(const QString &mode, const QString &copies, const QString &second)
    {
        // There is no where clause, so every PrinterSet row gets the same printer, mode, copies
        // and second printer, whatever kind is printed.
        Sql::exec(db(), "update PrinterSet set Printer='仓库打印机', P_MoShi=?, PCount=?, Printer2=?", {mode, copies, second});
    }

    // A document saved through the page's entry, with lines, audited as it would be.
    std::unique_ptr<DocumentEntry> saved(DocPage page, const QList<LineInput> &lines, const QVariantMap &header = {},
                                         bool audited = true)
    {
        auto entry = entryFor(page);
        fillHeader(*entry);
        // Person 01 lets 负责人：李四 print; caller header values are applied afterwards and may
        // override it.
        entry->header().setValue("FFZR", "01");
        for (auto it = header.begin(); it != header.end(); ++it)
            entry->header().setValue(it.key(), it.value());
        // EXPECT rather than ASSERT, so a failed save is reported but the entry is still returned.
        EXPECT_TRUE(entry->saveHeader());
        for (const LineInput &l : lines)
            EXPECT_TRUE(entry->appendLine(l));
        const QString number = entry->number();
        // The audit is written straight into the header table's isFlag column, not through any
        // audit step of the entry.
        if (audited)
            Sql::exec(db(), QStringLiteral("update %1 set isFlag=1 where DH=?").arg(entry->kind().headerTable), {number});
        // Reloaded so the entry's header holds the stored values, including the audit flag.
        EXPECT_TRUE(entry->load(number));
        return entry;
    }

    // The unaudited setting goes into the print context: with 禁用 or an empty string an unaudited
    // purchase is refused, and with 启用 it prints.
    bool print(DocumentEntry &entry, const QString &unaudited = QStringLiteral("禁用"))
    {
        DocumentPrint::PrintContext context{session, unaudited, programDir.path(), output};
        return DocumentPrint::printDocument(entry, context);
    }
    // The first job's text without blanks: the PDF's text keeps no narrow spaces.
    QString printedText() const { return output.jobs.isEmpty() ? QString() : withoutBlanks(output.jobs.first().text); }
    // Every run of whitespace is removed, so expected texts are stripped the same way before
    // comparing.
    static QString withoutBlanks(QString text) { return text.remove(QRegularExpression(QStringLiteral("\\s+"))); }

    // Removed with its copied templates when the fixture is destroyed.
    QTemporaryDir programDir;
    Session session;
    RecordingOutput output;
};

TEST_P(DocumentPrintTest, APurchasePrintsItsVariablesLinesAndTotals)
{
    // FJE 40 is 10×2 + 5×4; FK_JE 30 and XY_JE 10 split it, leaving GZ_JE 0.
    auto entry = saved(DocPage::Purchase, {line("G1", "10", "2"), line("G2", "5", "4")},
                       {{"FProvider", "P1"}, {"FJE", "40"}, {"FK_JE", "30"}, {"XY_JE", "10"}, {"GZ_JE", "0"}});
    ASSERT_TRUE(print(*entry));
    // One copy with no second printer gives a single job on the configured printer.
    ASSERT_EQ(output.route(), QStringList{"仓库打印机"});
    const QString text = printedText();
    for (const QString &expected : {QStringLiteral("本店"), QStringLiteral("入库单"), QStringLiteral("供货商甲"), QStringLiteral("总仓"),
                                    QStringLiteral("可乐"), QStringLiteral("薯片"), QStringLiteral("330ml"), QStringLiteral("40.00"),
                                    QStringLiteral("肆拾圆整"), QStringLiteral("¥40"), QStringLiteral("现金付款：30"),
                                    QStringLiteral("欠款金额：0.00"), QStringLiteral("负责人：李四"), QStringLiteral("操作员：张三"),
                                    entry->number(), QStringLiteral("第 1 页 / 共 1 页")})
        EXPECT_TRUE(text.contains(withoutBlanks(expected))) << expected.toStdString() << "\n" << text.toStdString();
    EXPECT_EQ(session.CompanyName, QStringLiteral("本店")); // the run-time value takes the default
}

// The saved PDF reads as the document shows: its number, date, partner and every line's texts,
// the line's cells in order on one line of text; never a radical in place of an ideograph.
TEST_P(DocumentPrintTest, APrintedDocumentReadsBackAsItsTexts)
{
    Sql::exec(db(), "update Goods set FName='入口金针菇', FGuGe='长门', FUnit='页' where FIncode='G1'");
    Sql::exec(db(), "update ClientMsg set FName='日见龙马鱼行' where FNo='P1'");
    auto entry = saved(DocPage::Purchase, {line("G1", "10", "2")}, {{"FProvider", "P1"}, {"FJE", "20"}, {"FK_JE", "20"}});
    ASSERT_TRUE(print(*entry));
    ASSERT_EQ(output.jobs.size(), 1);
    const QString pdf = output.jobs.first().text;
    const DataSet &header = entry->header();
    for (const QString &expected : {QStringLiteral("入库单"), QStringLiteral("单号：") + entry->number(),
                                    QStringLiteral("日期：") + header.text(QStringLiteral("FDate")),
                                    QStringLiteral("供货商：日见龙马鱼行"), QStringLiteral("金额大写：贰拾圆整")})
        EXPECT_TRUE(withoutBlanks(pdf).contains(withoutBlanks(expected))) << expected.toStdString() << "\n" << pdf.toStdString();
    // Expected cells in print order: line number, code, name, spec, unit, quantity 10, price 2.00
    // and amount 10×2 = 20.00.
    const QStringList row = {"1", "G1", "入口金针菇", "长门", "页", "10", "2.00", "20.00"};
    const QStringList lines = pdf.split(QLatin1Char('\n'));
    // The row is found by its goods name and split on whitespace, so all cells must sit in this
    // order on one text line.
    const auto printedRow = std::find_if(lines.begin(), lines.end(), [](const QString &l) { return l.contains("入口金针菇"); });
    ASSERT_NE(printedRow, lines.end()) << pdf.toStdString();
    EXPECT_EQ(printedRow->split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts), row);
    // U+2E80 to U+2FDF spans the CJK Radicals Supplement and Kangxi Radicals blocks; any character
    // there fails the test.
    for (const QChar c : pdf)
        EXPECT_FALSE(c.unicode() >= 0x2E80 && c.unicode() <= 0x2FDF) << "a radical: U+" << QString::number(c.unicode(), 16).toStdString();
}

// A sale prints 实收金额, the lines' total less the discount, and the discount itself.
TEST_P(DocumentPrintTest, ASalesPrintsItsClientAndTheRowsTitleAndTexts)
{
    // Only the 销售出库 row gets this title, header and footer.
    Sql::exec(db(), "update PrinterSet set BiaoTou='客户销售单', YeMei='地址：幸福路1号', YeJiao='谢谢惠顾' where MName='销售出库'");
    session.CompanyName = QStringLiteral("幸福超市");
    // YS_JE 18 is 3×6; less YH_JE 2 it leaves 16, which prints in words and, with XJ_JE 0, as the
    // amount owed.
    auto entry = saved(DocPage::Sales, {line("G2", "3", "6")}, {{"FClientNO", "C1"}, {"YS_JE", "18"}, {"FJE", "18"}, {"YH_JE", "2"}, {"XJ_JE", "0"}, {"GZ_JE", "16"}});
    ASSERT_TRUE(print(*entry));
    const QString text = printedText();
    for (const QString &expected : {QStringLiteral("幸福超市"), QStringLiteral("客户销售单"), QStringLiteral("客户乙"),
                                    QStringLiteral("地址：幸福路1号"), QStringLiteral("谢谢惠顾"), QStringLiteral("壹拾陆圆整"),
                                    QStringLiteral("优惠金额：2"), QStringLiteral("现金收款：0.00"), QStringLiteral("欠款金额：16")})
        EXPECT_TRUE(text.contains(withoutBlanks(expected))) << expected.toStdString() << "\n" << text.toStdString();
}

TEST_P(DocumentPrintTest, EveryPagePrintsItsOwnTitleAndAmount)
{
    // Department B1 lets the other receipt and issue print 部门：生鲜部.
    Sql::exec(db(), "insert into ClsygMsg(FNo,ClsName) values('B1','生鲜部')");
    struct Case
    {
        DocPage page;
        QVariantMap header;
        QStringList expected;
    };
    // Each case saves one line of G1, 10 at 2, so totals of 20 print as 贰拾圆整.
    const QList<Case> cases = {
        {DocPage::Transfer, {{"FFahuo", "王五"}, {"FShouHuo", "赵六"}},
         {"调拨单", "调出仓库：总仓", "调入仓库：总仓", "发货：王五", "收货：赵六", "贰拾圆整"}},
        {DocPage::Stocktake, {}, {"盘点单", "仓库：总仓", "贰拾圆整"}},
        {DocPage::PriceAdjustment, {}, {"调价单", "金额大写：零", "金额小写：¥0"}}, // no new price: nothing changes
        {DocPage::OtherReceipt, {{"FType", "赠品入库"}, {"FBMNo", "B1"}}, {"赠品入库", "部门：生鲜部", "入库类别：赠品入库"}},
        {DocPage::OtherIssue, {{"FBMNo", "B1"}}, {"其它出库单", "部门：生鲜部", "仓库：总仓"}},
    };
    for (const Case &c : cases) {
        // Jobs are cleared per case so printedText reads only this case's job.
        output.jobs.clear();
        auto entry = saved(c.page, {line("G1", "10", "2")}, c.header);
        ASSERT_TRUE(print(*entry)) << int(c.page);
        for (const QString &expected : c.expected)
            EXPECT_TRUE(printedText().contains(withoutBlanks(expected))) << int(c.page) << " " << expected.toStdString() << "\n"
                                                          << printedText().toStdString();
    }
}

TEST_P(DocumentPrintTest, NothingShownOrUnauditedIsRefused)
{
    // A reset entry shows no document and is refused with 报表数据为空！.
    auto empty = entryFor(DocPage::Purchase);
    EXPECT_FALSE(print(*empty));
    auto open = saved(DocPage::Purchase, {line("G1", "1", "2")}, {}, false);
    EXPECT_FALSE(print(*open));
    EXPECT_FALSE(print(*open, QString()));
    EXPECT_EQ(prompt.texts(), QStringList({"报表数据为空！", "未审核单据不能打印！", "未审核单据不能打印！"}));
    EXPECT_TRUE(output.jobs.isEmpty());

    EXPECT_TRUE(print(*open, QStringLiteral("启用")));
    auto otherReceipt = saved(DocPage::OtherReceipt, {line("G1", "1", "2")}, {}, false);
    // An unaudited other receipt prints even under the default 禁用, so with the purchase printed
    // under 启用 there are two jobs.
    EXPECT_TRUE(print(*otherReceipt));
    EXPECT_EQ(output.jobs.size(), 2);
}

TEST_P(DocumentPrintTest, CopiesGoToThePrinterThenToTheSecond)
{
    auto entry = saved(DocPage::Transfer, {line("G1", "1", "2")});
    setPrinting(QStringLiteral("直接打印"), QStringLiteral("2"), QStringLiteral("前台打印机"));
    ASSERT_TRUE(print(*entry));
    // Two copies go to the main printer first, then two to the second printer: four jobs in that
    // order.
    EXPECT_EQ(output.route(), QStringList({"仓库打印机", "仓库打印机", "前台打印机", "前台打印机"}));

    output.jobs.clear();
    // Preview mode with copies left empty still gives one job.
    setPrinting(QStringLiteral("预览后打印"), QString(), QStringLiteral("禁用"));
    Sql::exec(db(), "update PrinterSet set Printer='已卸载的打印机'");
    ASSERT_TRUE(print(*entry));
    EXPECT_EQ(output.route(), QStringList{"preview:前台打印机"}); // an unknown name: the default printer

    output.jobs.clear();
    setPrinting(QStringLiteral("直接打印"), QStringLiteral("0"), QStringLiteral("禁用"));
    // A copy count of 0 is refused before any job, with a message naming the count.
    EXPECT_FALSE(print(*entry));
    EXPECT_EQ(prompt.texts(), QStringList{"打印份数无效：0"});
    EXPECT_TRUE(output.jobs.isEmpty());
}

TEST_P(DocumentPrintTest, AClientsOwnTemplateIsABareNameInTheFolder)
{
    // The client's own template, placed by bare file name in the report folder, uses the C.FName
    // and 金额小写 placeholders.
    QFile own(QDir(programDir.path()).filePath(QStringLiteral("report/客户乙专用.vrt")));
    ASSERT_TRUE(own.open(QIODevice::WriteOnly));
    own.write(QStringLiteral("<p>专用模板 {{C.FName}} {{金额小写}}</p>").toUtf8());
    own.close();
    auto entry = saved(DocPage::Sales, {line("G2", "1", "6")}, {{"FClientNO", "C1"}, {"YS_JE", "6"}, {"FJE", "6"}});

    struct Case
    {
        const char *frfName;
        const char *message; // empty: printed
    };
    // A .rmf suffix and no suffix both reach 客户乙专用.vrt; a path with .. or an absolute path is
    // refused; a missing file is reported under its .vrt name.
    for (const Case &c : {Case{"客户乙专用.rmf", ""}, Case{"客户乙专用", ""}, Case{"../客户乙专用.vrt", "打印模板文件名无效：../客户乙专用.vrt"},
                          Case{"/tmp/x.vrt", "打印模板文件名无效：/tmp/x.vrt"}, Case{"没有这个.rmf", "打印模板文件不存在：没有这个.vrt"}}) {
        output.jobs.clear();
        prompt.messages.clear();
        // The client's frfName picks the template used for this sale.
        Sql::exec(db(), "update ClientMsg set frfName=? where FNo='C1'", {QString::fromUtf8(c.frfName)});
        const bool printed = print(*entry);
        if (*c.message) {
            EXPECT_FALSE(printed) << c.frfName;
            EXPECT_EQ(prompt.texts(), QStringList{QString::fromUtf8(c.message)}) << c.frfName;
        } else {
            ASSERT_TRUE(printed) << c.frfName;
            EXPECT_TRUE(printedText().contains(QStringLiteral("专用模板客户乙6"))) << printedText().toStdString();
        }
    }
    // A name of spaces only counts as blank and falls back to the standard sales template.
    Sql::exec(db(), "update ClientMsg set frfName='  ' where FNo='C1'");
    output.jobs.clear();
    ASSERT_TRUE(print(*entry));
    EXPECT_TRUE(printedText().contains(QStringLiteral("销售单"))); // blank: the standard template
}

TEST_P(DocumentPrintTest, MarkupInAValueIsPrintedAsText)
{
    // Tags, an ampersand and a placeholder in a goods name must print verbatim, neither parsed as
    // markup nor filled in.
    Sql::exec(db(), "update Goods set FName='<b>可乐</b>&{{M.DH}}' where FIncode='G1'");
    auto entry = saved(DocPage::Transfer, {line("G1", "1", "2")});
    ASSERT_TRUE(print(*entry));
    EXPECT_TRUE(printedText().contains(QStringLiteral("<b>可乐</b>&{{M.DH}}"))) << printedText().toStdString();
}

TEST_P(DocumentPrintTest, TheDesignerNeedsItsRight)
{
    // The rights editor offers the right with the back office's own functions.
    EXPECT_EQ(count("select count(*) from ModuleMsg where 模块名称='报表设计' and 系统名称='进销存'"), 1);
    auto entry = saved(DocPage::Stocktake, {line("G1", "1", "2")});
    DocumentPrint::PrintContext context{session, QString(), programDir.path(), output};
    // CurModRights lists quoted module names; without 报表设计 the designer is refused.
    session.CurModRights = QStringLiteral("'仓库盘点'");
    EXPECT_FALSE(DocumentPrint::openDesigner(*entry, context, nullptr));
    EXPECT_EQ(prompt.texts(), QStringList{"您无此模块操作权限！"});

    session.CurModRights = QStringLiteral("'仓库盘点','报表设计'");
    QString shownOn;
    // A zero-delay timer fires once the designer's modal loop is running; it records the path
    // shown and accepts the dialog so openDesigner returns.
    QTimer::singleShot(0, [&] {
        if (auto *designer = qobject_cast<TFM_ReportDesign *>(QApplication::activeModalWidget())) {
            shownOn = designer->path();
            designer->accept();
        }
    });
    EXPECT_TRUE(DocumentPrint::openDesigner(*entry, context, nullptr));
    // The designer opens the page's standard template path under the program folder.
    EXPECT_EQ(shownOn, DocumentPrint::templatePath(DocPage::Stocktake, programDir.path()));
    EXPECT_TRUE(shownOn.endsWith(QStringLiteral("/report/盘点单.vrt")));
}

INSTANTIATE_DB_TEST_SUITE(DocumentPrintTest);

} // namespace
