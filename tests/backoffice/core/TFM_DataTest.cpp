/*
 * Checks TFM_Data's query helpers on each database engine. ListKeyName and FillComboFromTable
 * limit rows to the session's warehouse rights, and WriteLog binds every value it stores.
 * TotalStock sums stock over all warehouses, and ServerDate and ServerDateTime format the server
 * clock. The fixture gives the session operator "01" 张三 with rights over warehouses '01' and '02',
 * then builds TFM_Data on that session. Tests change session.CurDepotRights afterwards, and
 * TFM_Data reads it on each call.
 */
#include "backoffice/core/LocalAddress.h"
#include "backoffice/core/TFM_Data.h"

#include "common/db/ServerClock.h"
#include "common/db/Sql.h"
#include "common/db/SqlDates.h"
#include "tests/support/TestDatabase.h"

#include <QRegularExpression>
#include <QSqlQuery>
#include <gtest/gtest.h>

namespace {

class TFM_DataTest : public DbTest
{
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        if (IsSkipped())
            return;
        session.CurOperNo = "01";
        session.CurOperName = "张三";
        // Rights are a quoted, comma-separated list of warehouse numbers; "完全权限" lifts the limit,
        // as the first test shows.
        session.CurDepotRights = "'01','02'";
        data = std::make_unique<TFM_Data>(db(), session);
    }
    void TearDown() override
    {
        data.reset(); // holds the connection the fixture removes
        DbTest::TearDown();
    }
    void addStaff(const QString &no, const QString &name)
    {
        Sql::exec(db(), "insert into PerMsg(FNo,FName,JName) values(?,?,'X')", {no, name});
    }
    void addCardType(const QString &no, const QString &name)
    {
        Sql::exec(db(), "insert into ICCardType(FTypeNo,FTypeName) values(?,?)", {no, name});
    }
    void addDepot(const QString &no, const QString &name)
    {
        Sql::exec(db(), "insert into DepotMsg(FNo,FName) values(?,?)", {no, name});
    }
    // The helpers' row order is not asserted, so results are sorted before comparing.
    static QStringList sorted(QStringList list)
    {
        list.sort();
        return list;
    }

    Session session;
    std::unique_ptr<TFM_Data> data;
};

TEST_P(TFM_DataTest, ListKeyNameLimitsStaffAndCardTypesToTheWarehouseRights)
{
    for (const char *no : {"01", "02", "03"}) {
        addStaff(no, QStringLiteral("员工") + no);
        addCardType(no, QStringLiteral("卡") + no);
    }
    // Each entry is "key|name"; staff and card type "03" fall outside rights '01','02' and are
    // left out.
    EXPECT_EQ(sorted(data->ListKeyName("PerMsg", "FNo", {}, "FName")), QStringList({"01|员工01", "02|员工02"}));
    EXPECT_EQ(sorted(data->ListKeyName("ICCardType", "FTypeNo", {}, "FTypeName")), QStringList({"01|卡01", "02|卡02"}));

    session.CurDepotRights = "完全权限";
    EXPECT_EQ(data->ListKeyName("ICCardType", "FTypeNo", {}, "FTypeName").size(), 3);
    // The extra condition carries its value as a bound parameter; with full rights no number
    // equals "00", so all three remain.
    EXPECT_EQ(data->ListKeyName("PerMsg", "FNo", {"FNo<>?", {"00"}}, "FName").size(), 3);
}

TEST_P(TFM_DataTest, FillComboFromTableFollowsTheSessionRights)
{
    addStaff("01", "李四");
    for (const char *no : {"01", "02", "03"})
        addDepot(no, QStringLiteral("仓") + no);

    const auto staff = data->FillComboFromTable("PerMsg", {}, "FNo", "FName");
    ASSERT_TRUE(staff);
    EXPECT_EQ(staff->items, QStringList({"李四"}));

    const auto depots = data->FillComboFromTable("DepotMsg", {}, "FNo", "FName");
    ASSERT_TRUE(depots);
    EXPECT_EQ(sorted(depots->keys), QStringList({"01", "02"}));

    // The rights text is not run as SQL past its first quoted number: only warehouse "01" is
    // listed, not all three.
    session.CurDepotRights = "'01') or 1=1 --";
    const auto injected = data->FillComboFromTable("DepotMsg", {}, "FNo", "FName");
    ASSERT_TRUE(injected);
    EXPECT_EQ(injected->keys, QStringList({"01"}));
}

TEST_P(TFM_DataTest, WriteLogBindsEveryValue)
{
    // A quote and an SQL fragment in the memo must be stored exactly as given.
    const QString text = QStringLiteral("修改'商品', 1=1 --");
    data->WriteLog(text);
    QSqlQuery row = Sql::exec(db(), "select FNo,FCZY,FMemo,IP from logmsg");
    ASSERT_TRUE(row.next());
    EXPECT_EQ(row.value(0).toString(), "01");
    EXPECT_EQ(row.value(1).toString(), "张三");
    EXPECT_EQ(row.value(2).toString(), text);
    // The log row carries the session's operator number and name and this machine's IPv4 address,
    // and exactly one row is written.
    EXPECT_EQ(row.value(3).toString(), localIPv4Address());
    EXPECT_FALSE(row.next());
}

TEST_P(TFM_DataTest, TotalStockSumsAllWarehouses)
{
    const QString insert = "insert into NowDepot(Fincode,DepotNo,FSL) values(?,?,?)";
    Sql::exec(db(), insert, {"G1", "01", "2.5"});
    Sql::exec(db(), insert, {"G1", "02", "-1"});
    // FSL is summed over warehouses: 2.5 + (-1) = 1.5. A code with no stock rows gives 0.
    EXPECT_EQ(data->TotalStock("G1"), Decimal::parse(u"1.5"));
    EXPECT_EQ(data->TotalStock("G2"), Decimal(0));
}

TEST_P(TFM_DataTest, ServerDateAndTimeTexts)
{
    const QString date = data->ServerDate();
    const QString dateTime = data->ServerDateTime();
    EXPECT_TRUE(QRegularExpression("^\\d{4}-\\d{2}-\\d{2}$").match(date).hasMatch()) << date.toStdString();
    EXPECT_TRUE(QRegularExpression("^\\d{4}-\\d{2}-\\d{2} \\d{2}:\\d{2}:\\d{2}$").match(dateTime).hasMatch())
        << dateTime.toStdString();
    // The date text must match the server clock's date, not the local one, formatted through
    // SqlDates::dateText.
    EXPECT_EQ(date, SqlDates::dateText(serverNow(db()).date()));
}

INSTANTIATE_DB_TEST_SUITE(TFM_DataTest);

} // namespace
