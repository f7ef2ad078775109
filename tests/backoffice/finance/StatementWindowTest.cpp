// The finance statements window through the main window's actions, on a store the setup tools
// made: real rights, the summary's own statement as the setup left it, print and export.

#include "backoffice/app/BackOffice.h"
#include "tests/backoffice/app/VantoryStart.h"
#include "backoffice/core/AccountsOpening.h"
#include "backoffice/finance/BusinessSummary.h"
#include "backoffice/finance/OtherVoucherAudit.h"
#include "backoffice/finance/OtherVoucherData.h"
#include "backoffice/finance/TFM_CaiWuFenXi.h"
#include "common/db/DataSet.h"
#include "common/db/GridModel.h"
#include "common/db/Sql.h"
#include "common/text/PasswordHash.h"
#include "common/ui/DataGrid.h"
#include "common/ui/GridExport.h"
#include "common/ui/GridExportDialog.h"
#include "tests/backoffice/core/StartUpSteps.h"
#include "tests/support/RecordingPrompt.h"
#include "tests/support/SetupToolsStore.h"

#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTextDocument>
#include <QTimer>
#include <memory>

namespace {

// Drives the finance statements window through the main window's actions on a store seeded in
// SetUp: units, one goods row with two stock movements, receivable and payable ledger rows, and
// clerk 05, who holds the statement's right but not the summary's. start() launches the back
// office as a given user, and each test then calls run(), which queues a timer that finds the
// modal finance window once it shows, runs the test's body inside it and rejects it. The static
// helpers read the summary's data set, the statement's data set and the statement grid's footers.
// TearDown drops the back office before its named connection.
class StatementWindowTest : public SetupToolsTest
{
protected:
    void SetUp() override
    {
        SetupToolsTest::SetUp();
        // A fatal failure in the base SetUp means there may be no store to seed, so nothing below
        // runs.
        if (IsSkipped() || HasFatalFailure())
            return;
        // Set before hashPassword below, so the clerk's hash is made with the test cost setting.
        text::setPasswordHashCostForTests(true);
        // The summary's preset range is today, so the rows below are dated now or today to fall in
        // it.
        openAccounts(db(), QDate::currentDate());
        Sql::exec(db(), "insert into ClientMsg(FNo,FName,JName,dwType) values('K1','华联超市','HL','客户'),"
                        "('P1','太古饮料','TG','供应商'),('K2','平账客户','PZ','客户')");
        Sql::exec(db(), "insert into Goods(FIncode,FName,FjName,FLeiBie,FJQJ) values('A1','可乐','KL','01',2)");
        const QDateTime now = QDateTime::currentDateTime();
        // Purchase of 10 for 20 and sale of 3 for 10.5; at FJQJ 2 the sale costs 3 × 2 = 6, so the
        // summary's margin is 10.5 − 6 = 4.5.
        Sql::exec(db(), "insert into JXCMX(FDate,Fincode,FSL,FJE,FLB,FDepotNo,UserName) values(?,'A1',10,20,'采购','01','x'),"
                        "(?,'A1',-3,-10.5,'销售','01','x')",
                  {now, now});
        // K1 owes 100 and K2 owes 5 paid back by −5 in cash; new receivables are 100 + 5 = 105,
        // and K2 nets to 0, so ticking CheckBox1 hides it.
        Sql::exec(db(), "insert into ShouKuan(QiJian,FDate,FGroup,FDH,FClientNO,FJE,isFlag) values"
                        "('201001',?,'应收','X1','K1',100,1),('201001',?,'应收','X2','K2',5,1),('201001',?,'现金','X2','K2',-5,1)",
                  {QDate::currentDate(), QDate::currentDate(), QDate::currentDate()});
        // P1's payable 30 against K1's 100 gives the statement's difference 100 − 30 = 70.
        Sql::exec(db(), "insert into FuKuan(QiJian,FDate,FGroup,FDH,FProviderNO,FJE,isFlag) values('201001',?,'应付','Y1','P1',30,1)",
                  {QDate::currentDate()});
        // M_QuanXian names only '应收应付表', so clerk 05 may open the statement but not the summary.
        Sql::exec(db(), "insert into PerMsg(FNo,FName,JName,GongZuo,PassWord,M_QuanXian,D_QuanXian) "
                        "values('05','会计甲','KJ','系统操作员',?,'''应收应付表''','完全权限')",
                  {text::hashPassword("clerk")});
    }
    void TearDown() override
    {
        // The runners capture the test body's locals by reference; clearing them keeps a later
        // dialog from writing into destroyed objects.
        setSaveDialogRunner({});
        // Destroyed before removeDatabase so nothing still uses the named connection when it goes.
        backOffice.reset();
        QSqlDatabase::removeDatabase(Connection);
        SetupToolsTest::TearDown();
    }

    void start(const QString &number, const QString &password)
    {
        // start may run twice in one test; the previous back office and connection are dropped
        // before the name is reused.
        backOffice.reset();
        QSqlDatabase::removeDatabase(Connection);
        backOffice = showVantory(store().programDir(), Connection, number, password);
        // On a failed startup the prompt's texts tell why; they are cleared after, so tests see
        // only what their own actions said.
        ASSERT_TRUE(backOffice->main().startUp()) << prompt.texts().join(u' ').toStdString();
        prompt.messages.clear();
        window = backOffice->main().findChild<TFM_CaiWuFenXi *>("FM_CaiWuFenXi");
        ASSERT_TRUE(window);
        // Printing hands the document to this runner instead of a preview, and its plain text is
        // kept for the checks.
        window->setPreviewRunner([this](QTextDocument &document) { printed = document.toPlainText(); });
    }

    // Runs the action with `inside` in the window when it shows; false when the action refused.
    bool run(const QString &action, std::function<void(TFM_CaiWuFenXi &)> inside = {})
    {
        title.clear();
        // Queued before runAction, so it fires in the modal window's own event loop; if the action
        // refuses, no modal widget exists and title stays empty.
        QTimer::singleShot(0, &backOffice->main(), [this, inside] {
            auto *shown = qobject_cast<TFM_CaiWuFenXi *>(QApplication::activeModalWidget());
            if (!shown)
                return;
            title = shown->windowTitle();
            page = shown->Book()->currentIndex();
            if (inside)
                inside(*shown);
            // Rejecting ends the window's loop so runAction can return.
            shown->reject();
        });
        return backOffice->main().runAction(action);
    }

    template <typename T>
    static T *child(TFM_CaiWuFenXi &w, const char *name)
    {
        // EXPECT rather than ASSERT because the helper returns a value; a missing child fails the
        // test and yields null.
        T *found = w.findChild<T *>(QString::fromLatin1(name));
        EXPECT_TRUE(found) << name;
        return found;
    }
    // 项目 -> 金额 of the summary shown.
    static QMap<QString, QString> summary(TFM_CaiWuFenXi &w)
    {
        DataSet &rows = *w.ADO_JYZK();
        QMap<QString, QString> result;
        // A summary that never ran is not open and gives an empty map.
        for (int row = 0; rows.isOpen() && row < rows.rowCount(); ++row)
            result.insert(rows.text(row, rows.fieldIndex("项目")), rows.text(row, rows.fieldIndex("金额")));
        return result;
    }
    static QStringList units(TFM_CaiWuFenXi &w)
    {
        DataSet &rows = *w.ADO_YSYF();
        // Rows may be fetched lazily; fetching all first makes rowCount count every unit.
        rows.fetchAll();
        QStringList result;
        for (int row = 0; row < rows.rowCount(); ++row)
            result << rows.text(row, 0);
        return result;
    }
    static QStringList footers(TFM_CaiWuFenXi &w)
    {
        const GridModel &model = w.model(TFM_CaiWuFenXi::StatementPage);
        // Footers are computed in the background; this waits up to 10 seconds for them before
        // reading row 0.
        EXPECT_TRUE(QTest::qWaitFor([&] { return !model.footersPending(); }, 10000));
        QStringList result;
        for (int column = 0; column < model.columnCount(); ++column)
            result << model.footerText(0, column);
        return result;
    }

    // Shared by start and TearDown so both handle the same connection.
    static inline const QString Connection = QStringLiteral("finance-statements");
    RecordingPrompt prompt;
    std::unique_ptr<BackOffice> backOffice;
    TFM_CaiWuFenXi *window = nullptr;
    QString title, printed;
    // Stays −1 until a window has actually shown.
    int page = -1;
};

TEST_P(StatementWindowTest, TheSummaryRunsTheSetupsStatementForItsPresets)
{
    start("00", SetupToolsStore::AdminPassword);
    const QDate today = QDate::currentDate();
    QDate from, to, monthFrom, monthTo, yearTo;
    QMap<QString, QString> shown, ofYear;
    QTemporaryDir dir;
    QString suggested;
    // Keeps the name the window suggests and saves as CSV to dir/summary instead, so the export
    // lands in summary.csv.
    setSaveDialogRunner([&](QFileDialog &dialog) {
        suggested = dialog.selectedFiles().value(0);
        dialog.selectFile(dir.filePath("summary"));
        dialog.selectNameFilter(exportFilters().at(int(ExportFormat::Csv)));
        return true;
    });
    ASSERT_TRUE(run("A_CW_JYZK", [&](TFM_CaiWuFenXi &w) {
        from = child<QDateEdit>(w, "DateTimePicker1")->date();
        to = child<QDateEdit>(w, "DateTimePicker2")->date();
        shown = summary(w);
        // RadioButton3 presets this month and RadioButton4 this year; each click moves the date
        // pickers, which are read back.
        QTest::mouseClick(child<QRadioButton>(w, "RadioButton3"), Qt::LeftButton);
        monthFrom = child<QDateEdit>(w, "DateTimePicker1")->date();
        monthTo = child<QDateEdit>(w, "DateTimePicker2")->date();
        QTest::mouseClick(child<QRadioButton>(w, "RadioButton4"), Qt::LeftButton);
        yearTo = child<QDateEdit>(w, "DateTimePicker2")->date();
        ofYear = summary(w);
        EXPECT_FALSE(w.grid(TFM_CaiWuFenXi::SummaryPage)->view()->editTriggers() & QAbstractItemView::AllEditTriggers);
        QTest::mouseClick(child<QPushButton>(w, "PrintButton0"), Qt::LeftButton);
        QTest::mouseClick(child<QPushButton>(w, "ExportButton0"), Qt::LeftButton);
    }));
    EXPECT_EQ(title, "财务管理-【经营状况表】");
    EXPECT_EQ(page, 0);
    EXPECT_EQ(from, today);
    EXPECT_EQ(to, today);
    EXPECT_EQ(shown.value("采购入库"), "20");
    EXPECT_EQ(shown.value("销售出库"), "10.5");
    EXPECT_EQ(shown.value("销售毛利"), "4.5");
    EXPECT_EQ(shown.value("新增应收"), "105");
    EXPECT_EQ(monthFrom, QDate(today.year(), today.month(), 1));
    EXPECT_EQ(monthTo, QDate(today.year(), today.month(), today.daysInMonth()));
    EXPECT_EQ(yearTo, QDate(today.year(), 12, 31));
    // Every seeded row is dated today, so the year's summary matches today's.
    EXPECT_EQ(ofYear, shown);
    EXPECT_TRUE(printed.startsWith("经营状况表")) << printed.toStdString();
    EXPECT_TRUE(printed.contains("打印日期：" + today.toString("yyyy-MM-dd") + "  制单：管理员")) << printed.toStdString();
    EXPECT_TRUE(printed.contains("采购入库"));
    EXPECT_TRUE(QFileInfo(suggested).fileName().startsWith("经营情况表")) << suggested.toStdString();
    QFile exported(dir.filePath("summary.csv"));
    ASSERT_TRUE(exported.open(QIODevice::ReadOnly));
    EXPECT_TRUE(QString::fromUtf8(exported.readAll()).contains("销售毛利"));
    EXPECT_TRUE(prompt.messages.isEmpty()) << prompt.texts().join(u'|').toStdString();
}

TEST_P(StatementWindowTest, TheSummarySaysWhyItListsNothing)
{
    start("00", SetupToolsStore::AdminPassword);
    // Only somebody else's rows: nothing runs, and the window says so in its own words.
    Sql::exec(db(), "update R_SQL set isOwn=0");
    ASSERT_TRUE(run("A_CW_JYZK", [&](TFM_CaiWuFenXi &w) { EXPECT_FALSE(w.ADO_JYZK()->isOpen()); }));
    EXPECT_EQ(prompt.texts(), QStringList{BusinessSummary::NoStatementMessage});

    // A statement of ours that would write is refused; nothing is written.
    prompt.messages.clear();
    Sql::exec(db(), "delete from R_SQL");
    // A statement that would delete rows; its refusal is said twice, on opening and again on the
    // Button1 click, and ShouKuan keeps its 3 seeded rows.
    Sql::exec(db(), "insert into R_SQL(RName,SQLText,isOwn) values('经营状况表','delete from ShouKuan',1)");
    ASSERT_TRUE(run("A_CW_JYZK", [&](TFM_CaiWuFenXi &w) {
        QTest::mouseClick(child<QPushButton>(w, "Button1"), Qt::LeftButton);
    }));
    EXPECT_EQ(prompt.texts(), (QStringList{BusinessSummary::WriteRefusedMessage, BusinessSummary::WriteRefusedMessage}));
    EXPECT_EQ(Sql::scalar(db(), "select count(*) from ShouKuan").toInt(), 3);
}

TEST_P(StatementWindowTest, TheStatementListsTheUnitsWithTheirTotals)
{
    start("05", "clerk");
    // The clerk holds the statement's right, not the summary's.
    EXPECT_FALSE(backOffice->main().runAction("A_CW_JYZK"));
    EXPECT_EQ(prompt.texts(), QStringList{"您无此模块操作权限！"});
    prompt.messages.clear();

    QTemporaryDir dir;
    QString suggested;
    setSaveDialogRunner([&](QFileDialog &dialog) {
        suggested = dialog.selectedFiles().value(0);
        dialog.selectFile(dir.filePath("units"));
        dialog.selectNameFilter(exportFilters().at(int(ExportFormat::Csv)));
        return true;
    });
    QStringList all, ticked, found, titles, totals, tickedTotals;
    ASSERT_TRUE(run("A_CW_YSYF", [&](TFM_CaiWuFenXi &w) {
        all = units(w);
        totals = footers(w);
        const GridModel &model = w.model(TFM_CaiWuFenXi::StatementPage);
        for (int column = 0; column < model.columnCount(); ++column)
            titles << model.headerData(column, Qt::Horizontal).toString();
        // Ticking hides K2; the count drops from 3 to 2 while the sums stay, as K2 adds 0.
        QTest::mouseClick(child<QCheckBox>(w, "CheckBox1"), Qt::LeftButton);
        ticked = units(w);
        tickedTotals = footers(w);
        QLineEdit *keyword = child<QLineEdit>(w, "Edit1");
        keyword->setFocus();
        // Sends the Chinese text as one key event, since no key code types it.
        QTest::sendKeyEvent(QTest::Click, keyword, Qt::Key_unknown, QStringLiteral("太古"), Qt::NoModifier);
        QTest::mouseClick(child<QPushButton>(w, "Button2"), Qt::LeftButton);
        found = units(w);
        QTest::mouseClick(child<QPushButton>(w, "PrintButton1"), Qt::LeftButton);
        QTest::mouseClick(child<QPushButton>(w, "ExportButton1"), Qt::LeftButton);
    }));
    EXPECT_EQ(title, "财务管理-【应收应付表】");
    EXPECT_EQ(page, 1);
    EXPECT_EQ(titles, (QStringList{"单位编号", "单位名称", "应付金额", "应收金额", "应收应付差额"}));
    EXPECT_EQ(all, (QStringList{"K1", "K2", "P1"}));
    // Label, unit count, payable 30, receivable 100 and their difference 70.
    EXPECT_EQ(totals, (QStringList{"合计：", "3", "30", "100", "70"}));
    EXPECT_EQ(ticked, (QStringList{"K1", "P1"}));
    EXPECT_EQ(tickedTotals, (QStringList{"合计：", "2", "30", "100", "70"}));
    EXPECT_EQ(found, QStringList{"P1"});
    EXPECT_TRUE(printed.startsWith("应收应付表")) << printed.toStdString();
    EXPECT_TRUE(printed.contains("打印日期：" + QDate::currentDate().toString("yyyy-MM-dd") + "  制单：会计甲"));
    EXPECT_TRUE(QFileInfo(suggested).fileName().startsWith("应收应付表")) << suggested.toStdString();
    QFile exported(dir.filePath("units.csv"));
    ASSERT_TRUE(exported.open(QIODevice::ReadOnly));
    EXPECT_TRUE(QString::fromUtf8(exported.readAll()).contains("太古饮料"));
    EXPECT_TRUE(prompt.messages.isEmpty()) << prompt.texts().join(u'|').toStdString();
}

// Amounts each within the storable range can add up beyond the range of exact amounts: an income
// that would take the statement there is refused at its audit, so the statement still lists its
// units and adds them up. K1 stands at 9,200,000,000,008 from 92 sales of 99,999,999,999.
TEST_P(StatementWindowTest, TheStatementAddsUpWhateverTheVouchersAudited)
{
    // 92 × 99,999,999,999 = 9,199,999,999,908; with K1's seeded 100 the total is
    // 9,200,000,000,008.
    for (int i = 0; i < 92; ++i)
        Sql::exec(db(), "insert into ShouKuan(QiJian,FDate,FGroup,FDH,FClientNO,FJE,isFlag) "
                        "values('201001',?,'应收','XS-BIG','K1',99999999999,1)",
                  {QDate::currentDate()});
    OtherVoucherData vouchers(db(), [] { return VoucherContext{"201001", "会计甲", "101"}; });
    for (const char *amount : {"30000000000", "23372036817"}) {
        vouchers.openPeriod(OtherVoucherKind::Income);
        ASSERT_TRUE(vouchers.ADO_QTShouRu().append());
        vouchers.ADO_QTShouRu().setValue("FClientNo", QStringLiteral("K1"));
        // Both incomes are refused at audit with the range message, so neither reaches the ledger.
        EXPECT_EQ(OtherVoucherAudit::audit(vouchers, OtherVoucherKind::Income, {amount, "0", amount}), VoucherAuditResult::Refused);
        vouchers.ADO_QTShouRu().cancel();
    }
    EXPECT_EQ(prompt.texts(), (QStringList{"应收应付金额合计超出范围！", "应收应付金额合计超出范围！"}));
    prompt.messages.clear();

    // Started after the refused audits, so the window reads the store as they left it.
    start("05", "clerk");
    QStringList all, totals;
    ASSERT_TRUE(run("A_CW_YSYF", [&](TFM_CaiWuFenXi &w) {
        all = units(w);
        // An exception leaving the lambda would unwind through the event loop; it is caught and
        // recorded as a failure instead.
        try {
            totals = footers(w);
        } catch (const std::exception &e) {
            ADD_FAILURE() << e.what();
        }
    }));
    EXPECT_EQ(all, (QStringList{"K1", "K2", "P1"}));
    // Difference 9,200,000,000,008 − 30 = 9,199,999,999,978, still listed in full.
    EXPECT_EQ(totals, (QStringList{"合计：", "3", "30", "9200000000008", "9199999999978"}));
    EXPECT_TRUE(prompt.messages.isEmpty()) << prompt.texts().join(u'|').toStdString();
}

} // namespace

// Each test runs once per engine, named by engineTestName.
INSTANTIATE_TEST_SUITE_P(Engines, StatementWindowTest,
                         testing::Values(SqlDialect::Engine::Sqlite, SqlDialect::Engine::Postgres), engineTestName);
