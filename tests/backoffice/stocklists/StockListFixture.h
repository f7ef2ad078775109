/*
 * Base fixture for the stock list window tests. SetUp seeds two warehouses, three goods and three
 * partners, gives the session full rights and operator 张三, then builds a TFM_Data and a TFM_JXCHZ
 * window over the test database. The helpers add journal rows and purchase or sales documents,
 * drive the summary page through its widgets by object name, and read a DataSet's rows into
 * strings. TearDown destroys the window before the data it was built from.
 */
#pragma once

#include "backoffice/core/TFM_Data.h"
#include "backoffice/stocklists/TFM_JXCHZ.h"
#include "common/db/DataSet.h"
#include "common/db/Sql.h"
#include "common/db/SqlDates.h"
#include "tests/support/RecordingPrompt.h"
#include "tests/support/TestDatabase.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <memory>

// Two warehouses, three goods, a provider and two clients whose names contain one another.
class StockListTest : public DbTest
{
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        if (IsSkipped())
            return;
        Sql::exec(db(), "insert into DepotMsg(FNo,FName) values('01','总仓'),('02','分仓')");
        // B2's name holds a literal % for keyword tests. A1's FZBQ of 0 months and C3's empty FZBQ
        // set up the warranty cases. FJQJ, 2.5 for A1, is the cost the summary values at.
        Sql::exec(db(), "insert into Goods(FIncode,FName,FjName,FGuGe,FUnit,FChanDi,FLeiBie,FJQJ,FZBQ) values"
                        "('A1','苹果','PG','大','个','山东','0101',2.5,'0'),"
                        "('B2','香蕉50%装','XJ','中','把','海南','0101',4,'12'),"
                        "('C3','梨','L','小','个','河北','0101',1,'')");
        // K2's name contains K1's, which separates an exact partner match from a keyword search.
        Sql::exec(db(), "insert into ClientMsg(FNo,FName,JName,dwType) values"
                        "('P1','供应商甲','GYSJ','供应商'),('K1','客户甲','KHJ','客户'),('K2','客户甲乙','KHJY','客户')");
        session.CurModRights = "完全权限";
        session.CurDepotRights = "完全权限";
        session.CurOperName = "张三";
        data = std::make_unique<TFM_Data>(db(), session);
        window = std::make_unique<TFM_JXCHZ>(*data);
    }
    void TearDown() override
    {
        // The window goes first, since it was constructed from *data.
        window.reset();
        data.reset();
        DbTest::TearDown();
    }

    void journal(const QString &time, const QString &code, const QString &kind, const QString &quantity,
                 const QString &warehouse = QStringLiteral("01"))
    {
        // The amount is 0 and the user is 张三. Time text not matching yyyy-MM-dd HH:mm:ss gives an
        // invalid QDateTime.
        Sql::exec(db(), "insert into JXCMX(FDate,Fincode,FSL,FJE,FLB,FDepotNo,UserName) values(?,?,?,0,?,?,'张三')",
                  {QDateTime::fromString(time, "yyyy-MM-dd HH:mm:ss"), code, quantity, kind, warehouse});
    }
    void purchase(const QString &number, const QDate &date, const QString &warehouse, const QString &code, const QString &quantity)
    {
        Sql::exec(db(), "insert into CG_GoDepot_M(DH,FDate,FType,FDepot,FProvider,isFlag) values(?,?,'采购入库',?,'P1',1)",
                  {number, date, warehouse});
        // The unit price is 1, so the amount equals the quantity. sale below does the same.
        Sql::exec(db(), "insert into CG_GoDepot_D(DH,Fincode,FSL,FDJ,FJE) values(?,?,?,1,?)", {number, code, quantity, quantity});
    }
    void sale(const QString &number, const QDate &date, const QString &warehouse, const QString &client, const QString &code,
              const QString &quantity)
    {
        Sql::exec(db(), "insert into XS_OutDepot_M(DH,FDate,FType,FDepotNO,FClientNO,isFlag) values(?,?,'销售出库',?,?,1)",
                  {number, date, warehouse, client});
        Sql::exec(db(), "insert into XS_OutDepot_D(DH,Fincode,FSL,FDJ,FJE,FDepotNo) values(?,?,?,1,?,?)",
                  {number, code, quantity, quantity, warehouse});
    }

    template <typename T = QWidget>
    T *child(const QString &name) const
    {
        T *widget = window->findChild<T *>(name);
        // When the widget is missing, this records a non-fatal failure naming it and still returns
        // null.
        EXPECT_TRUE(widget) << name.toStdString();
        return widget;
    }

    // The summary of the range for a warehouse item ("全部仓库" or "02|分仓") and keyword.
    bool summarize(const QDate &from, const QDate &to, const QString &warehouse = TFM_JXCHZ::AllWarehouses,
                   const QString &keyword = {})
    {
        window->prepare(TFM_JXCHZ::SummaryPage, "商品进销存变动表");
        window->BookChange();
        auto *box = child<QComboBox>("ComboBox1");
        // findText gives -1 for an item the box lacks, which leaves no item selected.
        box->setCurrentIndex(box->findText(warehouse));
        child<QDateEdit>("DateTimePicker1")->setDate(from);
        child<QDateEdit>("DateTimePicker2")->setDate(to);
        child<QLineEdit>("Edit1")->setText(keyword);
        return window->runSummary();
    }

    // Each row of a list as field values, keyed by the first field asked for.
    static QMap<QString, QStringList> rowsOf(DataSet &rows, const QStringList &fields)
    {
        rows.fetchAll();
        QMap<QString, QStringList> result;
        for (int row = 0; row < rows.rowCount(); ++row) {
            QStringList values;
            for (const QString &field : fields)
                values << rows.text(row, rows.fieldIndex(field));
            // Duplicate keys get the row number appended, so a second A1 at row 3 is keyed A13.
            result.insert(values.first() + (result.contains(values.first()) ? QString::number(row) : QString()), values.mid(1));
        }
        return result;
    }
    static QStringList column(DataSet &rows, const QString &field)
    {
        rows.fetchAll();
        QStringList values;
        for (int row = 0; row < rows.rowCount(); ++row)
            values << rows.text(row, rows.fieldIndex(field));
        return values;
    }

    RecordingPrompt prompt;
    Session session;
    std::unique_ptr<TFM_Data> data;
    std::unique_ptr<TFM_JXCHZ> window;
};
