// A clerk limited to some warehouses runs the reports of the catalogue a new store is seeded
// with: the line views show the lines of those warehouses only.

#include "backoffice/core/TFM_Data.h"
#include "backoffice/reports/TFM_Report.h"
#include "common/db/GridModel.h"
#include "common/db/Sql.h"
#include "common/ui/DataGrid.h"
#include "tests/support/RecordingPrompt.h"
#include "tests/support/TestDatabase.h"

#include <QSqlQuery>
#include <QTest>
#include <gtest/gtest.h>

namespace {

class ReportWarehouseRightsTest : public DbTest
{
protected:
    void SetUp() override
    {
        // When the base class skips the test, seeding and TFM_Data are skipped too, and TearDown
        // only resets an empty pointer.
        DbTest::SetUp();
        if (IsSkipped())
            return;
        // One audited purchase receipt and one audited sale in each of two warehouses.
        Sql::exec(db(), "insert into CG_GoDepot_M(DH,FDate,isFlag,FType,FDepot,FJE) values"
                        "('CG0001','2010-08-02',1,'采购入库','01',10),('CG0002','2010-08-03',1,'采购入库','02',20)");
        // Each receipt has one G1 line whose amount matches its header's FJE: 1 × 10 in warehouse
        // 01, 2 × 10 in warehouse 02.
        Sql::exec(db(), "insert into CG_GoDepot_D(DH,Fincode,FSL,FDJ,FJE) values('CG0001','G1',1,10,10),('CG0002','G1',2,10,20)");
        // The sale headers name their warehouse in FDepotNO, where the receipts use FDepot.
        Sql::exec(db(), "insert into XS_OutDepot_M(DH,FDate,isFlag,FType,FDepotNO) values"
                        "('XS0001','2010-08-04',1,'销售出库','01'),('XS0002','2010-08-05',1,'销售出库','02')");
        Sql::exec(db(), "insert into XS_OutDepot_D(DH,Fincode,FSL,FDJ,FJE) values('XS0001','G1',1,15,15),('XS0002','G1',1,15,15)");
        // Full module rights leave the warehouse rights, which run sets each time, as the only
        // limit on the rows.
        session.CurOperName = "张三";
        session.CurModRights = "完全权限";
        // Built after the seeding; run later changes CurDepotRights and CurrentReportGuid on this
        // same session member before it builds each window.
        data = std::make_unique<TFM_Data>(db(), session);
    }
    void TearDown() override
    {
        data.reset();
        DbTest::TearDown();
    }

    // A report of the table's document numbers, in order.
    int define(const QString &table)
    {
        // The next GUID is one above the largest, or 1 on an empty OutReport because of coalesce.
        const int guid = Sql::scalar(db(), "select coalesce(max(GUID),0)+1 from OutReport").toInt();
        // The '表' row names the table as both source and caption; both rows share the GUID, which
        // binds them into one report.
        Sql::exec(db(), "insert into OutReport(GUID,Node,HZField_Name,Field_BName,LaiYuan) values(?,'表',?,?,'报表管理')",
                  {guid, table, table});
        // A single output, 单号, sorted ascending, shown and fixed, so rows come back in
        // document-number order.
        Sql::exec(db(), "insert into OutReport(GUID,Node,HZField_Name,Field_BName,Order_No,XianShi,OtherXX) "
                        "values(?,'输出','单号','单号','升序',1,'固定')",
                  {guid});
        return guid;
    }
    QStringList run(int guid, const QString &rights)
    {
        // rights is a quoted, comma-separated list of warehouse codes or the full-rights word.
        session.CurDepotRights = rights;
        session.CurrentReportGuid = QString::number(guid);
        // Each call builds a new window, which reads the session as set above and is destroyed on
        // return.
        TFM_Report window(*data);
        window.show();
        // QTRY_VERIFY_WITH_TIMEOUT returns from the enclosing function when it fails, so the void
        // lambda keeps that return out of this QStringList function; it waits up to 10 s.
        [&] { QTRY_VERIFY_WITH_TIMEOUT(!window.grid()->model()->footersPending(), 10000); }();
        QStringList numbers;
        const GridModel *model = window.grid()->model();
        // Column 0 is 单号, the report's only output.
        for (int row = 0; row < model->rowCount(); ++row)
            numbers << model->data(model->index(row, 0)).toString();
        return numbers;
    }

    Session session;
    std::unique_ptr<TFM_Data> data;
    RecordingPrompt prompt;
};

TEST_P(ReportWarehouseRightsTest, EachLineViewShowsTheClerksWarehousesOnly)
{
    struct RightsCase
    {
        const char *table;
        QStringList first, second; // the numbers of warehouse 01, of 02
    };
    const QList<RightsCase> cases{
        {"V_XS_OutDepot_D", {"XS0001"}, {"XS0002"}},
        {"V_CGGoDepot_D", {"CG0001"}, {"CG0002"}},
        {"V_CGGoDepot_M", {"CG0001"}, {"CG0002"}},
    };
    for (const RightsCase &c : cases) {
        SCOPED_TRACE(c.table);
        const int guid = define(QString::fromLatin1(c.table));
        EXPECT_EQ(run(guid, "'01'"), c.first);
        EXPECT_EQ(run(guid, "'02'"), c.second);
        // With both warehouses the ascending sort puts 01's document first, e.g. CG0001 before
        // CG0002.
        EXPECT_EQ(run(guid, "'01','02'"), c.first + c.second);
        EXPECT_EQ(run(guid, "完全权限"), c.first + c.second);
        // Warehouse 03 holds no documents, so the result is an empty list and no prompt.
        EXPECT_TRUE(run(guid, "'03'").isEmpty());
    }
    // No prompt appeared in any of the fifteen runs.
    EXPECT_TRUE(prompt.texts().isEmpty());
}

// The sales lines view, made again with its warehouse, still gives each line its warranty date
// (month ends clamped) on both engines.
TEST_P(ReportWarehouseRightsTest, TheSalesLinesKeepTheirWarrantyDate)
{
    // FZBQ '1' gives G1 a one-month warranty: XS0001, dated 2010-08-04, is expected with
    // 2010-09-04.
    Sql::exec(db(), "insert into Goods(FIncode,FName,FjName,FLeiBie,FZBQ) values('G1','手机','SJ','01','1')");
    // January 31 plus one month has no February 31, so the expected date is clamped to 2010-02-28.
    Sql::exec(db(), "update XS_OutDepot_M set FDate='2010-01-31' where DH='XS0002'");
    QSqlQuery lines = Sql::exec(db(), "select 单号, 质保日期, 仓库编号 from V_XS_OutDepot_D order by 单号");
    QStringList rows;
    while (lines.next())
        rows << lines.value(0).toString() + u'|' + lines.value(1).toString().left(10) + u'|' + lines.value(2).toString();
    EXPECT_EQ(rows, (QStringList{"XS0001|2010-09-04|01", "XS0002|2010-02-28|02"}));
}

INSTANTIATE_DB_TEST_SUITE(ReportWarehouseRightsTest);

} // namespace
