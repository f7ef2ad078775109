/*
 * ReportTest is a database fixture that swaps the store's report catalogue for four tables with
 * typed fields and seeds journal, sales and transfer rows whose report results are known. A test
 * calls addHead for a new report number, then adds output and condition rows under it. statementOf
 * reads that definition back through ReportQuery and builds its statement against the catalogue
 * for the given warehouse rights, with a fixed today(). rowsOf runs the built statement and turns
 * each row into one comparable string. prompt records any messages shown meanwhile.
 */
#pragma once

#include "backoffice/reports/ReportQuery.h"
#include "common/db/Sql.h"
#include "common/text/Decimal.h"
#include "tests/support/RecordingPrompt.h"
#include "tests/support/TestDatabase.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringList>

// A store with a catalogued journal and sales headers, and rows whose report answers are known:
// four journal rows around the end of August 2010 in two warehouses, two sales documents.
class ReportTest : public DbTest
{
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        // A skipped test has no usable database, so nothing is seeded.
        if (IsSkipped())
            return;
        // The tests read a small catalogue of their own in place of the one a new store is given.
        Sql::exec(db(), "delete from OutField");
        Sql::exec(db(), "delete from OutTable");
        Sql::exec(db(), "insert into OutTable(TName,TValue,TyForm,InputVar) values"
                        "('JXCMX','库存流水','进销存',''),('XS_OutDepot_M','销售单','进销存',''),"
                        "('JXCMX_Month','月度流水','进销存',''),('TiaoDepot_M','调拨单','进销存','')");
        Sql::exec(db(), "insert into OutField(TName,FName,XType) values"
                        "('JXCMX','FDate','日期'),('JXCMX','Fincode','字符'),('JXCMX','FSL','数字'),"
                        "('JXCMX','FJE','数字'),('JXCMX','FLB','字符'),('JXCMX','FDepotNo','字符'),"
                        "('XS_OutDepot_M','DH','字符'),('XS_OutDepot_M','FDate','日期'),"
                        "('XS_OutDepot_M','isFlag','逻辑'),('XS_OutDepot_M','FDepotNO','字符'),"
                        "('JXCMX_Month','Fincode','字符'),('JXCMX_Month','FMonth','字符'),('JXCMX_Month','FSL','数字'),"
                        "('TiaoDepot_M','DH','字符'),('TiaoDepot_M','YDepotNo','字符'),('TiaoDepot_M','MDepotNo','字符')");
        // The first and last rows lie just outside the month that holds the middle two. Date
        // conditions that cut at month edges therefore give different counts.
        Sql::exec(db(), "insert into JXCMX(FDate,Fincode,FSL,FJE,FLB,FDepotNo,UserName) values"
                        "('2010-07-31 23:59:59','G2',2,8,'采购','01','李四'),"
                        "('2010-08-01 09:00:00','G1',10,20,'采购','01','张三'),"
                        "('2010-08-31 18:30:00','G1',-3,-6,'销售','01','张三'),"
                        "('2010-09-01 00:00:00','G2',5,20,'采购','02','李四')");
        Sql::exec(db(), "insert into XS_OutDepot_M(DH,FDate,isFlag,FDepotNO) values"
                        "('XS0001','2010-08-02',1,'01'),('XS0002','2010-08-03',0,'02')");
        // One transfer crosses two warehouses and the other stays within a single warehouse.
        Sql::exec(db(), "insert into TiaoDepot_M(DH,YDepotNo,MDepotNo) values('TD0001','01','02'),('TD0002','02','02')");
    }

    static QDate today() { return {2010, 8, 15}; }

    int addHead(const QString &table, const QString &title = QStringLiteral("流水"))
    {
        // The next number is the highest GUID over all rows plus one, or 1 when the table is
        // empty. With rows under GUID 7 present it returns 8.
        const int guid = Sql::scalar(db(), "select coalesce(max(GUID),0)+1 from OutReport").toInt();
        Sql::exec(db(), "insert into OutReport(GUID,Node,HZField_Name,Field_BName,LaiYuan) values(?,'表',?,?,'报表管理')",
                  {guid, table, title});
        return guid;
    }
    void addOutput(int guid, const QString &field, const QString &oper = {}, const QString &order = {},
                   const QString &footer = {}, int shown = 1)
    {
        // The caption is the field name followed by 名, so FSL is captioned FSL名. The row is
        // visible unless shown is 0.
        Sql::exec(db(), "insert into OutReport(GUID,Node,HZField_Name,Field_BName,Oper,Order_No,FSum,XianShi,OtherXX) "
                        "values(?,'输出',?,?,?,?,?,?,'固定')",
                  {guid, field, field + QStringLiteral("名"), oper, order, footer, shown});
    }
    void addCondition(int guid, const QString &field, const QString &oper, const QString &value,
                      const QString &logic = QStringLiteral("AND"), const QString &kind = QStringLiteral("固定"))
    {
        Sql::exec(db(), "insert into OutReport(GUID,Node,HZField_Name,Oper,OutValue,Logic,OtherXX) values(?,'条件',?,?,?,?,?)",
                  {guid, field, oper, value, logic, kind});
    }

    ReportStatement statementOf(int guid, const WarehouseRights &rights = WarehouseRights::fullRights(),
                                ReportQuery::Conditions conditions = ReportQuery::Conditions::All) const
    {
        // The definition is looked up by its number as text, and its table decides which catalogue
        // fields the builder sees.
        const ReportDefinition definition = ReportQuery::read(db(), QString::number(guid));
        return ReportQuery::build(definition, ReportCatalogue::read(db(), definition.table), rights, today(), conditions);
    }

    // Each row as its values joined by "|", numbers in their shortest form.
    QStringList rowsOf(const SqlFragment &sql) const
    {
        QStringList rows;
        QSqlQuery query = Sql::exec(db(), sql.text, sql.values);
        while (query.next()) {
            QStringList values;
            for (int i = 0; i < query.record().count(); ++i) {
                const QVariant v = query.value(i);
                bool isNumber = false;
                // A value counts as a number when its text parses as a double.
                v.toString().toDouble(&isNumber);
                // Numbers go through Decimal so that equal amounts print alike. Other text keeps
                // only its first ten characters, so a date-time keeps just its date part.
                values << (isNumber ? Decimal::fromVariant(v).toString() : v.toString().left(10));
            }
            rows << values.join(u'|');
        }
        return rows;
    }

    // Collects the texts shown during the test, which tests compare after running a report.
    RecordingPrompt prompt;
};
