// The report window and "调  阅" in Vantory assembled as main() assembles it: the real report
// lists, actions, rights and windows.

#include "backoffice/app/BackOffice.h"
#include "backoffice/documents/JXCPage.h"
#include "backoffice/documents/TFM_JXC.h"
#include "backoffice/reports/ReportDrillDown.h"
#include "backoffice/reports/TFM_Report.h"
#include "common/db/DataSet.h"
#include "common/db/Sql.h"
#include "common/text/PasswordHash.h"
#include "tests/backoffice/core/StartUpSteps.h"
#include "tests/support/RecordingPrompt.h"
#include "tests/support/TestDatabase.h"

#include <QApplication>
#include <QLabel>
#include <QListWidget>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

const QString Connection = QStringLiteral("report-drill-store");

struct Opened
{
    QString window, number, mode;
    bool shown = false;
};

class ReportDrillDownTest : public DbTest
{
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        if (IsSkipped())
            return;
        ASSERT_TRUE(StartUpSteps::writeSystemIni(database()));
        Sql::exec(db(), "update CorvaneSoft set isKaiZhang=1");
        Sql::exec(db(), "insert into DepotMsg(FNo,FName) values('01','总仓')");
        Sql::exec(db(), "insert into PerMsg(FNo,FName,JName,GongZuo,PassWord,M_QuanXian,D_QuanXian) "
                        "values('05','店长甲','DZ','系统操作员',?,?,'完全权限')",
                  {text::hashPassword("clerk"), "'销售出库'"});
    }
    void TearDown() override
    {
        backOffice.reset();
        QSqlDatabase::removeDatabase(Connection);
        DbTest::TearDown();
    }

    void start(const QString &number, const QString &password)
    {
        TFM_Main::Environment env;
        env.programDir = database().programDir();
        env.connectionName = Connection;
        env.startProgram = [](const QString &, const QStringList &) {};
        env.runLogin = StartUpSteps::logInAs(number, password);
        backOffice = std::make_unique<BackOffice>(env);
        backOffice->main().show();
        ASSERT_TRUE(backOffice->main().startUp());
        prompt.messages.clear();
    }

    // Drills into a number from the report window; what the document window showed meanwhile.
    Opened drill(const QString &number)
    {
        Opened opened;
        TFM_Main &main = backOffice->main();
        QTimer::singleShot(0, &main, [&] {
            auto *window = qobject_cast<TFM_JXC *>(QApplication::activeModalWidget());
            if (!window)
                return;
            opened.shown = true;
            opened.window = window->objectName();
            opened.number = window->currentPage().entry().number();
            opened.mode = main.session().DrillDownMode;
            window->reject();
        });
        auto *report = main.findChild<TFM_Report *>();
        EXPECT_TRUE(report);
        if (report && report->openDocument)
            report->openDocument(number);
        return opened;
    }

    RecordingPrompt prompt;
    std::unique_ptr<BackOffice> backOffice;
};

// Each kind whose window exists opens its document read-only and leaves no drill-down mode
// behind; the kinds whose windows are not part of the program, and other prefixes, open nothing.
TEST_P(ReportDrillDownTest, EachKindOpensItsDocumentReadOnly)
{
    const QStringList existing{"XS", "XT", "CG", "CT", "PD", "TD", "TJ", "TX", "TT", "QG", "QO"};
    for (const DrillDownKind &kind : ReportDrillDown::kinds()) {
        if (existing.contains(kind.prefix))
            Sql::exec(db(), QStringLiteral("insert into %1(DH) values(?)").arg(kind.headerTable), {kind.prefix + "0001"});
    }
    start("00", TestDatabase::AdminPassword);
    EXPECT_EQ(ReportDrillDown::kinds().size(), 17);
    for (const DrillDownKind &kind : ReportDrillDown::kinds()) {
        SCOPED_TRACE(kind.prefix.toStdString());
        const Opened opened = drill(kind.prefix + "0001");
        EXPECT_EQ(opened.shown, existing.contains(kind.prefix));
        if (opened.shown) {
            EXPECT_EQ(opened.window, "FM_JXC");
            EXPECT_EQ(opened.number, kind.prefix + "0001");
            EXPECT_EQ(opened.mode, "调阅");
        }
        EXPECT_TRUE(backOffice->main().session().DrillDownMode.isEmpty());
    }
    EXPECT_FALSE(drill("YS0001").shown);
    EXPECT_TRUE(prompt.texts().isEmpty());
}

// Without the module right of the kind the action refuses, and the drill-down mode goes with it,
// so the next document opened from the menu is an ordinary one.
TEST_P(ReportDrillDownTest, ARefusedActionClearsTheDrillDownMode)
{
    Sql::exec(db(), "insert into CG_GoDepot_M(DH) values('CG0001')");
    Sql::exec(db(), "insert into XS_OutDepot_M(DH) values('XS0001')");
    start("05", "clerk");
    EXPECT_FALSE(drill("CG0001").shown);
    EXPECT_EQ(prompt.texts(), QStringList{"您无此模块操作权限！"});
    EXPECT_TRUE(backOffice->main().session().DrillDownMode.isEmpty());

    const Opened sale = drill("XS0001");
    EXPECT_TRUE(sale.shown);
    EXPECT_EQ(sale.number, "XS0001");
    EXPECT_TRUE(backOffice->main().session().DrillDownMode.isEmpty());
}

// A click in the report centre's list runs the report for an operator with its right, and refuses
// one without it.
TEST_P(ReportDrillDownTest, TheReportListOpensTheReportWithItsRight)
{
    Sql::exec(db(), "delete from OutField");
    Sql::exec(db(), "delete from OutTable");
    Sql::exec(db(), "insert into OutTable(TName,TValue,TyForm,InputVar) values('XS_OutDepot_M','销售单','进销存','')");
    Sql::exec(db(), "insert into OutField(TName,FName,XType) values('XS_OutDepot_M','DH','字符')");
    Sql::exec(db(), "insert into OutReport(GUID,Node,HZField_Name,Field_BName,LaiYuan) values(7,'表','XS_OutDepot_M','销售单据','报表管理')");
    Sql::exec(db(), "insert into OutReport(GUID,Node,HZField_Name,Field_BName,OtherXX) values(7,'输出','DH','单号','固定')");
    Sql::exec(db(), "insert into XS_OutDepot_M(DH) values('XS0001'),('XS0002')");
    struct Run
    {
        QString title, caption;
        int rows = -1;
    };
    const auto openFromList = [this] {
        Run run;
        QTimer::singleShot(0, &backOffice->main(), [&run] {
            auto *report = qobject_cast<TFM_Report *>(QApplication::activeModalWidget());
            if (!report)
                return;
            run.title = report->titleLabel()->text();
            run.caption = report->windowTitle();
            run.rows = report->result().rowCount();
            report->reject();
        });
        auto *list = backOffice->main().findChild<QListWidget *>("LV_Report");
        EXPECT_TRUE(list && list->count() == 1);
        if (list && list->count() == 1)
            emit list->itemClicked(list->item(0));
        return run;
    };
    start("05", "clerk");
    EXPECT_EQ(openFromList().rows, -1);
    EXPECT_EQ(prompt.texts(), QStringList{"您无此模块操作权限！"});

    Sql::exec(db(), "update PerMsg set M_QuanXian=? where FNo='05'", {"'销售出库','报表:销售单据'"});
    backOffice.reset();
    QSqlDatabase::removeDatabase(Connection);
    start("05", "clerk");
    const Run run = openFromList();
    EXPECT_EQ(run.title, "销售单据");
    EXPECT_EQ(run.caption, "报表管理-【销售单据】  报表编号：7");
    EXPECT_EQ(run.rows, 2);
    EXPECT_TRUE(prompt.texts().isEmpty());
}

} // namespace

INSTANTIATE_DB_TEST_SUITE(ReportDrillDownTest);
