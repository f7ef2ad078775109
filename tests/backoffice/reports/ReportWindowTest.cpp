// The report window offscreen over a real store, for an operator with real rights.

#include "ReportFixture.h"

#include "backoffice/core/TFM_Data.h"
#include "backoffice/reports/TFM_Report.h"
#include "backoffice/reports/TFM_ReportFind.h"
#include "common/db/DataSet.h"
#include "common/db/GridModel.h"
#include "common/ui/DataGrid.h"
#include "common/ui/GridExport.h"
#include "common/print/ReportDocument.h"
#include "common/ui/GridExportDialog.h"
#include "tests/common/print/RecordingOutput.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPdfWriter>
#include <QRegularExpression>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTableView>
#include <QTest>
#include <QTextDocument>

class ReportWindowTest : public ReportTest
{
protected:
    void SetUp() override
    {
        ReportTest::SetUp();
        if (IsSkipped())
            return;
        session.CurOperName = "张三";
        // The module rights lack '报表设置', which the definition-editor test relies on before it adds
        // it.
        session.CurModRights = "'报表:流水'";
        session.CurDepotRights = "完全权限";
        data = std::make_unique<TFM_Data>(db(), session);
        window = std::make_unique<TFM_Report>(*data);
        // The fixture's fixed today() drives both the month range of date conditions (August 2010)
        // and the print date 2010-08-15.
        window->today = [] { return today(); };
        // Non-breaking spaces become plain spaces, so printed texts compare with ordinary string
        // literals.
        window->printDocument = [this](QTextDocument &d) { printed << d.toPlainText().replace(QChar(0xA0), u' '); };
        window->previewDocument = [this](QTextDocument &d) { previewed << d.toPlainText().replace(QChar(0xA0), u' '); };
    }
    void TearDown() override
    {
        // The window is built from *data, so it goes first.
        window.reset();
        data.reset();
        ReportTest::TearDown();
    }

    // A summary of the journal by goods: its quantity summed, its amount averaged.
    int summaryReport()
    {
        // The head row over JXCMX carries the caption 流水, which becomes the title and the export
        // file name.
        const int guid = addHead(QStringLiteral("JXCMX"), QStringLiteral("流水"));
        // Fincode is grouped and sorted ascending, and its footer shows the label 合计.
        addOutput(guid, "Fincode", "Group", "升序", "合计");
        addOutput(guid, "FSL", "求和", {}, "求和");
        addOutput(guid, "FJE", "平均值", {}, "平均数");
        return guid;
    }
    void show(int guid)
    {
        // The window reads the report number from the session when shown, so the guid must be set
        // before show.
        session.CurrentReportGuid = QString::number(guid);
        window->show();
        waitForFooters();
    }
    void waitForFooters()
    {
        // Footers are computed after the rows arrive; every reading of rows or footers waits for
        // them first, for at most 10 s.
        QTRY_VERIFY_WITH_TIMEOUT(!window->grid()->model()->footersPending(), 10000);
    }
    QStringList cells(int column) const
    {
        QStringList texts;
        const GridModel *model = window->grid()->model();
        for (int row = 0; row < model->rowCount(); ++row)
            texts << model->data(model->index(row, column)).toString();
        return texts;
    }
    QStringList titles() const
    {
        QStringList texts;
        const GridModel *model = window->grid()->model();
        for (int c = 0; c < model->columnCount(); ++c)
            texts << model->headerData(c, Qt::Horizontal).toString();
        return texts;
    }
    QStringList footers() const
    {
        QStringList texts;
        for (int c = 0; c < window->grid()->model()->columnCount(); ++c)
            texts << window->grid()->model()->footerText(0, c);
        return texts;
    }
    // Buttons are found by object name.
    void click(const char *button) const { window->findChild<QPushButton *>(button)->click(); }

    Session session;
    std::unique_ptr<TFM_Data> data;
    std::unique_ptr<TFM_Report> window;
    QStringList printed, previewed;
};

TEST_P(ReportWindowTest, ShowsTheReportWithCaptionsFootersAndTheOperatorsWarehouses)
{
    const int guid = summaryReport();
    show(guid);
    EXPECT_EQ(window->titleLabel()->text(), "流水");
    EXPECT_EQ(window->windowTitle(), QStringLiteral("报表管理-【流水】  报表编号：%1").arg(guid));
    EXPECT_EQ(titles(), (QStringList{"Fincode名", "FSL名", "FJE名"}));
    EXPECT_EQ(cells(0), (QStringList{"G1", "G2"}));
    EXPECT_EQ(cells(1), (QStringList{"7", "7"}));
    // Quantities 7 and 7 sum to 14 in the footer.
    EXPECT_EQ(footers(), (QStringList{"合计", "14", "10.5"})); // the average of the rows shown: (7 + 14) / 2
    // The busy box was hidden as many times as it was shown.
    EXPECT_EQ(prompt.busyShown, prompt.busyHidden);

    window->reject();
    // After the window is closed, only warehouse 02 is allowed, and the same report shows one G2
    // row with 5.
    session.CurDepotRights = "'02'";
    show(guid);
    EXPECT_EQ(cells(0), QStringList{"G2"});
    EXPECT_EQ(cells(1), QStringList{"5"});
    EXPECT_TRUE(prompt.texts().isEmpty());
}

TEST_P(ReportWindowTest, ABrokenDefinitionIsToldAfterTheBusyBoxCloses)
{
    const int guid = addHead(QStringLiteral("JXCMX"), QStringLiteral("坏"));
    addOutput(guid, "FSL");
    // 'abc' against the numeric FSL makes the query fail, which leads to the single error message
    // below.
    addCondition(guid, "FSL", "=", "abc");
    show(guid);
    EXPECT_EQ(prompt.texts(), QStringList{"报表设置错误！请重新设置报表！"});
    EXPECT_EQ(prompt.busyShown, prompt.busyHidden);
    // A failed run leaves no result data set open.
    EXPECT_FALSE(window->result().isOpen());

    // Messages are cleared so the empty-definition run below is checked on its own.
    prompt.messages.clear();
    window->reject();
    // A head with no output rows runs without error and without a result, yet still sets its
    // title.
    const int empty = addHead(QStringLiteral("JXCMX"), QStringLiteral("空"));
    show(empty);
    EXPECT_TRUE(prompt.texts().isEmpty());
    EXPECT_FALSE(window->result().isOpen());
    EXPECT_EQ(window->titleLabel()->text(), "空");
}

// A title click sorts the rows read: ascending first, then descending; the other titles show
// their field names.
TEST_P(ReportWindowTest, TitleClicksSortTheRowsRead)
{
    const int guid = addHead(QStringLiteral("JXCMX"), QStringLiteral("流水"));
    addOutput(guid, "Fincode");
    addOutput(guid, "FSL");
    show(guid);
    QHeaderView *header = window->grid()->view()->horizontalHeader();
    // A point 5 pixels into the second section, at mid height, so the click lands on FSL's caption
    // and not on a section edge.
    const QPoint second(header->sectionViewportPosition(1) + 5, header->height() / 2);
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, second);
    EXPECT_EQ(titles(), (QStringList{"Fincode", "FSL▲"}));
    // The order is numeric, not textual: as text "10" would sort before "2".
    EXPECT_EQ(cells(1), (QStringList{"-3", "2", "5", "10"}));
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, second);
    EXPECT_EQ(titles(), (QStringList{"Fincode", "FSL▼"}));
    EXPECT_EQ(cells(1), (QStringList{"10", "5", "2", "-3"}));
}

// Columns moved and widened are saved on closing and shown so by the next run; the condition
// rows of the same field keep their values.
TEST_P(ReportWindowTest, TheLayoutIsSavedOnClosing)
{
    const int guid = addHead(QStringLiteral("JXCMX"), QStringLiteral("流水"));
    addOutput(guid, "Fincode");
    addOutput(guid, "FSL");
    addOutput(guid, "FLB");
    addCondition(guid, "FSL", ">", "0");
    show(guid);
    QHeaderView *header = window->grid()->view()->horizontalHeader();
    // The last section (FLB) is moved visually first; the logical index 1, FSL, is then widened to
    // 133.
    header->moveSection(2, 0);
    header->resizeSection(1, 133);
    window->findChild<QPushButton *>("CloseButton")->click();

    // FSort records the visual order and FWidth the widths; untouched columns keep the width 80.
    EXPECT_EQ(rowsOf({"select HZField_Name, FSort, FWidth from OutReport where GUID=? and Node='输出' order by FSort", {guid}}),
              (QStringList{"FLB|0|80", "Fincode|1|80", "FSL|2|133"}));
    // Saving the outputs leaves the condition row on FSL unchanged.
    EXPECT_EQ(rowsOf({"select Oper, OutValue from OutReport where GUID=? and Node='条件'", {guid}}), QStringList{">|0"});
    show(guid);
    EXPECT_EQ(titles(), (QStringList{"FLB名", "Fincode名", "FSL名"}));
    // In the new order FSL is the third column and keeps its width.
    EXPECT_EQ(window->grid()->view()->columnWidth(2), 133);
}

// A field shown twice, and a field not shown: each shown column saves into its own output row.
TEST_P(ReportWindowTest, EachShownColumnSavesItsOwnRow)
{
    const int guid = addHead(QStringLiteral("JXCMX"), QStringLiteral("流水"));
    // Fincode's output is passed a final 0, and it does not show, so the two visible sections are
    // the two FSL columns.
    addOutput(guid, "Fincode", {}, {}, {}, 0);
    addOutput(guid, "FSL");
    addOutput(guid, "FSL", QStringLiteral("求和"));
    show(guid);
    QHeaderView *header = window->grid()->view()->horizontalHeader();
    // Sections 0 and 1 are the plain FSL and the summed FSL, in their output order.
    header->resizeSection(0, 111);
    header->resizeSection(1, 122);
    window->findChild<QPushButton *>("CloseButton")->click();

    EXPECT_EQ(rowsOf({"select Oper, FSort, FWidth from OutReport where GUID=? and Node='输出' and HZField_Name='FSL' order by id", {guid}}),
              (QStringList{"|0|111", "求和|1|122"}));
    // The column not shown saves no width, so coalesce reads 0.
    EXPECT_EQ(rowsOf({"select coalesce(FWidth, 0) from OutReport where GUID=? and HZField_Name='Fincode'", {guid}}),
              QStringList{"0"});
}

// 条  件 keeps the fixed conditions, lets run-time ones stand for the variable ones, and 确  定
// refreshes once with them.
TEST_P(ReportWindowTest, RunTimeConditionsRefreshTheReportOnce)
{
    const int guid = addHead(QStringLiteral("JXCMX"), QStringLiteral("流水"));
    addOutput(guid, "FSL", {}, "升序");
    addCondition(guid, "FLB", "=", "采购");                           // fixed
    addCondition(guid, "FDepotNo", "=", "01", "AND", "可变");         // variable
    addCondition(guid, "FDate", "=", "<全部>", "AND", "可变");
    addCondition(guid, "FSL", ">", "0", "AND", "可变");
    show(guid);
    // The first run applies the variable conditions' stored values too, so the rows are narrower
    // than with the fixed condition alone.
    EXPECT_EQ(cells(0), (QStringList{"2", "10"}));

    TFM_ReportFind &find = window->conditionsWindow();
    find.today = [] { return today(); };
    window->openConditions();
    EXPECT_EQ(find.windowTitle(), "流水 -条件设置");
    // Only the three variable conditions are offered; the fixed FLB one is not.
    EXPECT_EQ(find.conditions().rowCount(), 3);

    find.chooseCondition(1); // FDate
    EXPECT_EQ(find.pages()->currentWidget()->objectName(), "DatePage");
    find.findChild<QRadioButton *>("MonthRadio")->click();
    // The month radio button spans the month of the injected today, 2010-08-15.
    EXPECT_EQ(find.findChild<QDateEdit *>("DateFrom")->date(), QDate(2010, 8, 1));
    EXPECT_EQ(find.findChild<QDateEdit *>("DateTo")->date(), QDate(2010, 8, 31));
    find.findChild<QPushButton *>("DateSaveButton")->click();

    find.chooseCondition(2); // FSL
    EXPECT_EQ(find.pages()->currentWidget()->objectName(), "NumberPage");
    find.findChild<QComboBox *>("NumberPageOper")->setCurrentText("大于等于");
    QTest::keyClicks(find.findChild<QLineEdit *>("NumberPageValue"), "abc");
    find.findChild<QPushButton *>("NumberPageSaveButton")->click();
    // A non-numeric value is refused with a prompt and adds nothing to the summary.
    EXPECT_EQ(prompt.texts(), QStringList{"请输入数字！"});
    find.findChild<QLineEdit *>("NumberPageValue")->setText("3");
    find.findChild<QPushButton *>("NumberPageSaveButton")->click();
    find.findChild<QLineEdit *>("NumberPageValue")->setText("5");
    find.findChild<QPushButton *>("NumberPageSaveButton")->click();
    // Saving FSL a second time replaces its entry, so the summary holds the date condition and FSL
    // ≥ 5, not three entries.
    EXPECT_EQ(find.summaryList()->count(), 2);
    EXPECT_EQ(find.summaryList()->item(1)->text(), "【FSL】 大于等于 '5'");

    find.findChild<QPushButton *>("ConfirmButton")->click();
    waitForFooters();
    EXPECT_EQ(cells(0), QStringList{"10"}); // 采购 of August, at least 5, any warehouse
    EXPECT_EQ(find.summaryList()->count(), 0);
    // Confirming applies the run-time conditions once and then clears both the summary and the
    // pending list.
    EXPECT_TRUE(window->pendingConditions().isEmpty());

    window->refresh();
    EXPECT_EQ(cells(0), (QStringList{"2", "5", "10"})); // the fixed condition alone
}

// A flag is chosen as 是 or 否 and compared as the number it is stored as.
TEST_P(ReportWindowTest, ALogicalConditionIsChosenAsYesOrNo)
{
    const int guid = addHead(QStringLiteral("XS_OutDepot_M"), QStringLiteral("销售"));
    addOutput(guid, "DH", {}, "升序");
    addCondition(guid, "isFlag", "=", "<全部>", "AND", "可变");
    show(guid);
    EXPECT_EQ(cells(0), (QStringList{"XS0001", "XS0002"}));
    struct LogicalCase
    {
        QString oper, value;
        QStringList rows;
    };
    // 是 and 否 are compared as the stored flag number, so 不等于 是 gives the same row as 等于 否.
    const QList<LogicalCase> cases{{"等于", "是", {"XS0001"}}, {"等于", "否", {"XS0002"}}, {"不等于", "是", {"XS0002"}}};
    TFM_ReportFind &find = window->conditionsWindow();
    for (const LogicalCase &c : cases) {
        SCOPED_TRACE((c.oper + c.value).toStdString());
        // Each case reopens the dialog, since confirming cleared the previous summary.
        window->openConditions();
        find.chooseCondition(0);
        EXPECT_EQ(find.pages()->currentWidget()->objectName(), "LogicalPage");
        // The logical page shows the field name of the chosen condition.
        EXPECT_EQ(find.findChild<QLineEdit *>("LogicalPageField")->text(), "isFlag");
        find.findChild<QComboBox *>("LogicalPageOper")->setCurrentText(c.oper);
        find.findChild<QComboBox *>("LogicalPageValue")->setCurrentText(c.value);
        find.findChild<QPushButton *>("LogicalPageSaveButton")->click();
        EXPECT_EQ(find.summaryList()->item(0)->text(), QStringLiteral("【isFlag】 %1 '%2'").arg(c.oper, c.value));
        find.findChild<QPushButton *>("ConfirmButton")->click();
        waitForFooters();
        EXPECT_EQ(cells(0), c.rows);
    }
    EXPECT_TRUE(prompt.texts().isEmpty());
}

TEST_P(ReportWindowTest, ResetClearsThePendingConditionsWithTheSummary)
{
    const int guid = addHead(QStringLiteral("JXCMX"), QStringLiteral("流水"));
    addOutput(guid, "FSL", {}, "升序");
    addCondition(guid, "FLB", "=", "<全部>", "AND", "可变");
    show(guid);
    TFM_ReportFind &find = window->conditionsWindow();
    window->openConditions();
    find.chooseCondition(0);
    EXPECT_EQ(find.pages()->currentWidget()->objectName(), "TextPage");
    find.findChild<QComboBox *>("TextPageOper")->setCurrentText("类似于");
    // A value full of quotes, with a LIKE operator.
    find.findChild<QLineEdit *>("TextPageValue")->setText("' or ''='");
    find.findChild<QPushButton *>("TextPageSaveButton")->click();
    EXPECT_FALSE(window->pendingConditions().isEmpty());
    find.findChild<QPushButton *>("ResetButton")->click();
    EXPECT_EQ(find.summaryList()->count(), 0);
    // Reset empties the summary and the window's pending conditions together.
    EXPECT_TRUE(window->pendingConditions().isEmpty());

    find.findChild<QPushButton *>("TextPageSaveButton")->click(); // a quote stays a value
    // Closing keeps the condition saved just before it, and refresh applies it; no FLB matches the
    // quoted text, so no rows show.
    find.findChild<QPushButton *>("CloseButton")->click();
    window->refresh();
    EXPECT_TRUE(cells(0).isEmpty());
    EXPECT_TRUE(prompt.texts().isEmpty());
}

TEST_P(ReportWindowTest, PrintPreviewExportAndTheDefinitionEditorNeedTheirRights)
{
    const int guid = summaryReport();
    show(guid);
    QTemporaryDir dir;
    QString suggested;
    // The runner stands in for the save dialog: it records the suggested name, then picks a path
    // in the temporary folder and the CSV filter.
    setSaveDialogRunner([&](QFileDialog &dialog) {
        suggested = QFileInfo(dialog.selectedFiles().value(0)).fileName();
        dialog.selectFile(dir.filePath("summary"));
        dialog.selectNameFilter(exportFilters().at(int(ExportFormat::Csv)));
        return true;
    });
    click("ExportButton");
    // The runner is cleared so later dialogs are not caught by this lambda.
    setSaveDialogRunner({});
    EXPECT_TRUE(suggested.startsWith("流水"));
    // The chosen CSV filter adds the .csv extension to the name picked without one.
    QFile exported(dir.filePath("summary.csv"));
    ASSERT_TRUE(exported.open(QIODevice::ReadOnly));
    const QString csv = QString::fromUtf8(exported.readAll());
    EXPECT_TRUE(csv.contains("G1")) << csv.toStdString();
    EXPECT_TRUE(csv.contains("Fincode名")) << csv.toStdString();

    click("PrintButton");
    click("PreviewButton");
    // The print and preview hooks each ran once with the same text.
    ASSERT_EQ(printed.size(), 1);
    EXPECT_TRUE(printed[0].contains("流水"));
    // The footer line carries the injected date and the operator's name.
    EXPECT_TRUE(printed[0].contains("打印日期：2010-08-15  制单：张三"));
    EXPECT_TRUE(printed[0].contains("G2"));
    EXPECT_EQ(previewed, printed);

    QStringList opened;
    window->openReportSet = [&](const QString &number) {
        opened << number;
        // The hook changes the caption while the editor stands open, so the new title proves the
        // report was run again afterwards.
        Sql::exec(db(), "update OutReport set Field_BName='流水二' where GUID=? and Node='表'", {guid});
    };
    click("SetButton");
    // Without '报表设置' in the module rights, the editor is refused with a message and the hook is
    // not called.
    EXPECT_EQ(prompt.texts(), QStringList{"您无此模块操作权限！"});
    EXPECT_TRUE(opened.isEmpty());
    session.CurModRights = "'报表:流水','报表设置'";
    click("SetButton");
    EXPECT_EQ(opened, QStringList{QString::number(guid)});
    EXPECT_EQ(window->titleLabel()->text(), "流水二"); // run again after the editor closed
}

// The grid prints in the printed documents' faces, and its PDF reads back in the characters
// printed: 打印日期, not 打印⽇期.
TEST_P(ReportWindowTest, APrintedGridReadsBackAsItsTexts)
{
    show(summaryReport());
    QString pdf;
    window->printDocument = [&pdf](QTextDocument &document) {
        // The document's default font families must equal the printed documents' faces.
        EXPECT_EQ(document.defaultFont().families(), ReportDocument::Families);
        QTemporaryDir dir;
        const QString path = dir.filePath("grid.pdf");
        {
            QPdfWriter writer(path);
            document.print(&writer);
        }
        pdf = pdfText(path);
    };
    click("PrintButton");
    // Whitespace is stripped because the spacing of text read back from a PDF varies.
    const QString text = QString(pdf).remove(QRegularExpression("\\s+"));
    for (const char *expected : {"流水", "打印日期：2010-08-15制单：张三", "G1", "G2"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected << "\n" << pdf.toStdString();
}

TEST_P(ReportWindowTest, DrillDownOpensTheCurrentRowsNumberOnly)
{
    // Registering the view in OutTable and OutField, with a 单号 field, lets a report be built over
    // it.
    Sql::exec(db(), "insert into OutTable(TName,TValue,TyForm,InputVar) values('ReportDocs','单据','进销存','')");
    Sql::exec(db(), "insert into OutField(TName,FName,XType) values('ReportDocs','单号','字符')");
    Sql::run(db(), "create view ReportDocs as select DH as 单号, FDepotNO from XS_OutDepot_M");
    QStringList opened;
    window->openDocument = [&](const QString &number) {
        opened << number;
        return true;
    };
    const int docs = addHead(QStringLiteral("ReportDocs"), QStringLiteral("单据"));
    addOutput(docs, "单号", {}, "降序");
    // Sorted descending, row 0 is XS0002 and row 1 is XS0001.
    show(docs);
    // Drill opens the current row's number, XS0002; the double click on row 1 then opens XS0001.
    click("DrillButton");
    window->grid()->view()->setCurrentIndex(window->grid()->model()->index(1, 0));
    emit window->grid()->view()->doubleClicked(window->grid()->model()->index(1, 0));
    EXPECT_EQ(opened, (QStringList{"XS0002", "XS0001"}));

    window->reject();
    show(summaryReport()); // no "单号" column
    click("DrillButton");
    // A report without a 单号 column opens nothing, so the count stays at two.
    EXPECT_EQ(opened.size(), 2);
}

INSTANTIATE_DB_TEST_SUITE(ReportWindowTest);
