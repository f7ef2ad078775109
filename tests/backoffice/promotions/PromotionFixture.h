/*
 * Gives each promotion test a database seeded with two goods and two card types, and a TFM_CXData
 * built over that database whose context comes from the static context(). SetUp seeds the rows
 * before it constructs the data object, and TearDown drops the object before the base closes the
 * database. Tests reach schemes in two ways: through openPage, which runs a search on a page, or
 * by writing rows straight to CuXiao and CuXiao_D with addScheme and addLine. The count and text
 * helpers read single values back, and prompt records what the code under test said.
 */
#pragma once

#include "backoffice/promotions/TFM_CXData.h"
#include "common/db/DataSet.h"
#include "common/db/ServerClock.h"
#include "common/db/Sql.h"
#include "common/db/SqlDates.h"
#include "tests/support/RecordingPrompt.h"
#include "tests/support/TestDatabase.h"

#include <memory>

// A store with goods G1 and G2 and the card type VIP; workstation 101 in period 201008 keeping
// promotions as 张三.
class PromotionTest : public DbTest
{
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        // When the base marks the test skipped, nothing is seeded and data stays null.
        if (IsSkipped())
            return;
        Sql::exec(db(), "insert into Goods(FIncode,FName,FjName,FLeiBie,FUnit,FLSJ,FPFJ,FHYJ) "
                        "values('G1','可乐','KL','01','瓶',3,2.5,2.8),('G2','雪碧','XB','01','瓶',3.5,3,3.2)");
        Sql::exec(db(), "insert into ICCardType(FTypeNo,FTypeName) values('VIP','贵宾卡'),('02','普通卡')");
        data = std::make_unique<TFM_CXData>(db(), &PromotionTest::context);
    }

    void TearDown() override
    {
        // Released before the base tears down, since the data object works over db().
        data.reset();
        DbTest::TearDown();
    }

    static PromotionContext context() { return {QStringLiteral("101"), QStringLiteral("201008"), QStringLiteral("张三")}; }

    // Uses the server's clock, not the local one, so a new scheme's first day can be compared with
    // dayText(0).
    QDate today() const { return serverNow(db()).date(); }
    // Formats through SqlDates so expectations take the stored text form; dayText(-10) is ten days
    // before the server's today.
    QString dayText(int fromToday) const { return SqlDates::dateText(today().addDays(fromToday)); }

    // Every scheme of the page listed, ready to append to.
    DataSet &openPage(PromotionPage page)
    {
        data->search({page, {}, true});
        return data->schemes(page);
    }

    // A scheme written straight to the table, as another workstation would have saved it.
    void addScheme(const QString &number, const QString &kind, const QString &name, const QString &lastDay,
                   bool enabled = true)
    {
        Sql::exec(db(), "insert into CuXiao(CXBH,CXType,CXName,sDate,eDate,sTime,eTime,isQY,FDuiXiang) "
                        "values(?,?,?,?,?,'00:00:00','23:59:59',?,?)",
                  {number, kind, name, dayText(-10), lastDay, enabled ? 1 : 0, QStringLiteral("全部客户")});
    }
    void addLine(const QString &number, const QString &goods)
    {
        Sql::exec(db(), "insert into CuXiao_D(CXBH,Fincode,FXLFangShi) values(?,?,'不限量')", {number, goods});
    }

    int count(const QString &sql, const QVariantList &params = {}) const { return Sql::scalar(db(), sql, params).toInt(); }
    QString text(const QString &sql, const QVariantList &params = {}) const { return Sql::scalar(db(), sql, params).toString(); }

    void expectNothingSaidInsideTransaction() const
    {
        // Fails once for each prompt raised while a transaction was open, and names its text.
        for (const RecordingPrompt::Message &m : prompt.messages)
            EXPECT_FALSE(m.insideTransaction) << m.text.toStdString();
    }

    RecordingPrompt prompt;
    std::unique_ptr<TFM_CXData> data;
};
