/*
 * Covers the connections and rows a till sets up when it starts. These are a malformed connection
 * text in the system ini, the member connection against a chain server row kept encrypted in
 * DataDictionary, remote SQL commands kept there too, the product and company rows, and the
 * workstation rows of a new till. connectMembers loads the ini from the program directory for its
 * cipher key and opens a connection named "member-test". TearDown closes and removes that
 * connection so each test starts without it.
 */
#include "TillFixture.h"

#include "pos/core/MemberConnection.h"
#include "pos/core/RemoteCommands.h"
#include "pos/core/TFM_Data.h"
#include "pos/core/TillStartupInfo.h"
#include "pos/core/WorkstationRows.h"

#include <gtest/gtest.h>

class TillConnectionsTest : public TillTest
{
protected:
    // The state defaults to Connected; passing Disconnected stands for a network already known to
    // be down.
    MemberConnection::Outcome connectMembers(const QString &mode, const QString &state = MemberConnection::Connected)
    {
        SystemIni ini(database().programDir());
        ini.load();
        return MemberConnection::connect({db(), QStringLiteral("member-test"), database().programDir(), ini.cipherKey(),
                                          mode, state});
    }
    void TearDown() override
    {
        // database(name, false) fetches the connection without opening it, and it must be closed
        // before removeDatabase.
        if (QSqlDatabase::contains("member-test")) {
            QSqlDatabase::database("member-test", false).close();
            QSqlDatabase::removeDatabase("member-test");
        }
        TillTest::TearDown();
    }
    void setChainServer(const QString &plain)
    {
        Sql::exec(db(), "insert into DataDictionary(名称, 值) values (?, ?)",
                  {MemberConnection::ChainServerRow, text::EncryptStr(plain, text::DefaultCipherKey)});
    }
};

TEST_P(TillConnectionsTest, AConnectionTextOfThreePartsIsReportedTwiceAndNothingOpens)
{
    // The text has only three semicolon parts, so ConnectDatabase fails with both messages in this
    // order.
    writeSystemIni(QStringLiteral("sqlite;local;till.db"));
    TFM_Data data({database().programDir()}, session, settings);
    const auto result = data.ConnectDatabase();
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.messages, (QStringList{"数据库设置有误！", "服务器连接失败！请确认服务器端是否开启！"}));
}

TEST_P(TillConnectionsTest, LocalModeConnectsToTheStoreEvenWithAChainServerRow)
{
    // Local mode ignores the chain server row, so the unresolvable host is never used and
    // chainServer stays false.
    setChainServer(QStringLiteral("unreachable.invalid;u;p;chain"));
    const auto outcome = connectMembers(MemberConnection::LocalMode);
    EXPECT_TRUE(outcome.open);
    EXPECT_FALSE(outcome.chainServer);
    EXPECT_EQ(outcome.networkState, MemberConnection::Connected);
    // The member connection is a connection of its own to the store database.
    QSqlDatabase member = QSqlDatabase::database("member-test", false);
    // The store's PosMsg row is read through the member connection, which shows that it reaches
    // the store database.
    EXPECT_EQ(Sql::scalar(member, "select FDepot from PosMsg where FName=?", {PosId}).toString(), Warehouse);
}

TEST_P(TillConnectionsTest, AnUnreachableChainServerShowsTheNetworkDown)
{
    // Port 1 on the loopback address leaves the chain server unreachable.
    setChainServer(QStringLiteral("127.0.0.1:1;u;p;chain"));
    const auto outcome = connectMembers(QStringLiteral("实时传输"));
    EXPECT_FALSE(outcome.open);
    EXPECT_EQ(outcome.networkState, MemberConnection::Disconnected);
    // Once down, it is not tried again.
    EXPECT_EQ(connectMembers(QStringLiteral("实时传输"), MemberConnection::Disconnected).networkState,
              MemberConnection::Disconnected);
}

TEST_P(TillConnectionsTest, WithoutAChainServerMembersAreServedLocally)
{
    // With an empty mode and no chain server row, the connection opens locally but the network
    // state reads Disconnected.
    const auto outcome = connectMembers(QString());
    EXPECT_TRUE(outcome.open);
    EXPECT_EQ(outcome.networkState, MemberConnection::Disconnected);
}

TEST_P(TillConnectionsTest, AReachableChainServerIsConnected)
{
    // The test database's own connection parts serve as the chain server, so it can be reached.
    setChainServer(database().parts().toText());
    const auto outcome = connectMembers(QStringLiteral("实时传输"));
    EXPECT_TRUE(outcome.chainServer);
    EXPECT_EQ(outcome.networkState, MemberConnection::Connected);
}

TEST_P(TillConnectionsTest, RemoteCommandsRunOnceAndTheStockIsKept)
{
    Sql::exec(db(), "insert into NowDepot(Fincode, DepotNo, FSL) values ('1001', '01', 5)");
    // Both commands are stored as 'SQL指令' rows. run returns them in insertion order and leaves one
    // '执行成功' row for each.
    for (const char *command : {"库存整理", "其它"})
        Sql::exec(db(), "insert into DataDictionary(名称, 值) values ('SQL指令', ?)", {QString::fromUtf8(command)});
    EXPECT_EQ(RemoteCommands::run(db()), (QStringList{"库存整理", "其它"}));
    EXPECT_EQ(count("select count(*) from DataDictionary where 名称='执行成功'"), 2);
    // 库存整理 leaves the single NowDepot row of quantity 5 in place.
    EXPECT_EQ(count("select count(*) from NowDepot"), 1);
    // A second run returns nothing, since commands already run are not run again.
    EXPECT_TRUE(RemoteCommands::run(db()).isEmpty());
}

TEST_P(TillConnectionsTest, StartupInfoReadsTheProductRowAndTheCompany)
{
    // Both values are stored encrypted. The expectations take the developer from the first SoftMsg
    // line, the credit from the third and the telephone from the fourth.
    Sql::exec(db(), "update CorvaneSoft set SoftName=?, SoftMsg=?",
              {text::EncryptStr("超市系统", text::DefaultCipherKey),
               text::EncryptStr("程序开发：甲\n联系电话：1\n服务商：乙\n服务电话：2", text::DefaultCipherKey)});
    Sql::exec(db(), "insert into DataDictionary(名称, 编号, 值) values ('系统设置', 'XS_GongSiName', '某商店')");
    session.CurQiJian = "202403";
    const TillStartupInfo info = TillStartupInfo::load(db(), text::DefaultCipherKey, session);
    EXPECT_EQ(session.CompanyName, "某商店");
    EXPECT_EQ(session.SoftName, "超市系统");
    // The version is not in any row written here.
    EXPECT_EQ(session.SoftVersion, "K4720");
    EXPECT_EQ(info.developer, "程序开发：甲");
    EXPECT_EQ(info.checkoutCredit(), "服务商：乙");
    EXPECT_EQ(info.checkoutTelephone(), "服务电话：2");
    // The caption joins name, version, current user and accounting period.
    EXPECT_EQ(TillStartupInfo::mainCaption(session), "超市系统 K4720  【当前用户：管理员】 【当前会计期间：202403】");
}

// The walk-in client a store without clients gets becomes the till's default client, also over a
// row from before that named nobody.
TEST_P(TillConnectionsTest, WorkstationRowsAreMadeOnceAndKeptAfterwards)
{
    // QT_MRKH starts as '3' so the test can show that ensure overwrites this older value with the
    // new client.
    Sql::exec(db(), "insert into DataDictionary(名称,编号,值) values('系统设置','QT_MRKH','3')");
    const auto made = WorkstationRows::ensure(db(), "102");
    EXPECT_TRUE(made.created);
    EXPECT_TRUE(made.clientMade);
    EXPECT_TRUE(made.defaultClientSet);
    // The till takes the warehouse the store already has, and exactly one client is made.
    EXPECT_EQ(made.warehouse, Warehouse); // the existing warehouse
    EXPECT_EQ(count("select count(*) from ClientMsg"), 1);
    EXPECT_EQ(Sql::scalar(db(), "select 值 from DataDictionary where 编号='QT_MRKH'").toString(), "0");
    settings.loadItemLists(db());
    settings.reload(db(), SettingDefinitions::DefaultClient);
    EXPECT_EQ(settings.text(SettingDefinitions::DefaultClient), "零售客户");
    // A second call creates nothing and leaves the till with a single PosMsg row.
    const auto again = WorkstationRows::ensure(db(), "102");
    EXPECT_FALSE(again.created);
    EXPECT_EQ(count("select count(*) from PosMsg where FName='102'"), 1);
}

INSTANTIATE_DB_TEST_SUITE(TillConnectionsTest);
