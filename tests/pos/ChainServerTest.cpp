#include "ChainServerFixture.h"

#include "common/db/ConnectionParts.h"
#include "common/db/TransactionGuard.h"
#include "common/settings/ChainAccessCode.h"

#include <gtest/gtest.h>

// The chain server's connection text: the System.ini form, with an optional password and driver
// options.
TEST(ChainConnectionText, PartsPasswordAndOptions)
{
    struct Case
    {
        const char *text;
        bool valid;
        const char *password;
        const char *database;
        QStringList options;
    };
    const QList<Case> cases = {
        {"chain.example;shop;secret;chain", true, "secret", "chain", {}},
        {"chain.example:5433;shop;;chain", true, "", "chain", {}},
        {"chain.example;shop;;chain?sslmode=require", true, "", "chain", {"sslmode=require"}},
        {"h;u;p;chain?sslmode=verify-full&sslrootcert=/etc/ssl/chain.crt", true, "p", "chain",
         {"sslmode=verify-full", "sslrootcert=/etc/ssl/chain.crt"}},
        {"h;u;p;chain?", true, "p", "chain", {}},
        {"h;u;p", false, "", "", {}},
        {"h;u;p;chain;more", false, "", "", {}},
        {";u;p;chain", false, "", "", {}},
        {"h;;p;chain", false, "", "", {}},
        {"h;u;p;", false, "", "", {}},
        {"h;u;p;?sslmode=require", false, "", "", {}},
        {"h;u;p;chain?sslmode", false, "", "", {}},
        {"h;u;p;chain?Sslmode=require", false, "", "", {}},
        // What the parts give is not overridden by an option.
        {"h;u;;chain?password=x", false, "", "", {}},
        {"h;u;p;chain?host=elsewhere", false, "", "", {}},
        {"h;u;p;chain?dbname=other", false, "", "", {}},
        // Quotes and backslashes would change how the driver reads the rest.
        {"h;u;p;chain?sslmode='require'", false, "", "", {}},
        {"h;u;p;chain?options=-c\\ x", false, "", "", {}},
    };
    for (const Case &c : cases) {
        const auto parts = ConnectionParts::fromChainText(QString::fromUtf8(c.text));
        ASSERT_EQ(parts.has_value(), c.valid) << c.text;
        if (!parts)
            continue;
        EXPECT_EQ(parts->password, QString::fromUtf8(c.password)) << c.text;
        EXPECT_EQ(parts->database, QString::fromUtf8(c.database)) << c.text;
        EXPECT_EQ(parts->options, c.options) << c.text;
        EXPECT_EQ(ConnectionParts::fromChainText(parts->toChainText())->toChainText(), parts->toChainText()) << c.text;
    }
    // System.ini's text keeps its own rule: an empty password leaves three parts.
    EXPECT_FALSE(ConnectionParts::fromText("chain.example;shop;;chain"));
    EXPECT_EQ(ConnectionParts::parseOptions("sslmode=require  connect_timeout=5"),
              (QStringList{"sslmode=require", "connect_timeout=5"}));
}

// A text without a password reaches the driver without one (PostgreSQL then asks its password
// file), and the options reach the driver as written.
TEST_P(ChainServerTest, ATextWithoutPasswordAndWithOptionsReachesTheDriverAsWritten)
{
    ConnectionParts parts = GetParam() == SqlDialect::Engine::Sqlite ? ConnectionParts{"sqlite", "chain", "", "chain.db"}
                                                                      : chainParts;
    parts.password.clear();
    QString error;
    ASSERT_TRUE(openMember(parts.toChainText(), &error)) << error.toStdString();
    EXPECT_TRUE(member().password().isEmpty());
    EXPECT_EQ(Sql::scalar(member(), "select count(*) from ClsygMsg where length(FNo)>2").toInt(), 3);

    if (GetParam() == SqlDialect::Engine::Sqlite) {
        // An embedded file takes no driver options.
        parts.options = {"sslmode=require"};
        EXPECT_FALSE(openMember(parts.toChainText(), &error));
        return;
    }
    parts.options = {"sslmode=disable", "application_name=tillrex_chain"};
    ASSERT_TRUE(openMember(parts.toChainText(), &error)) << error.toStdString();
    EXPECT_TRUE(member().connectOptions().contains("sslmode=disable"));
    EXPECT_EQ(Sql::scalar(member(), "select current_setting('application_name')").toString(), "tillrex_chain");
    // The test server has no SSL: a connection that requires it is refused by the driver.
    parts.options = {"sslmode=require"};
    EXPECT_FALSE(openMember(parts.toChainText(), &error));
    EXPECT_TRUE(error.contains("SSL", Qt::CaseInsensitive)) << error.toStdString();
}

TEST_P(ChainServerTest, TheAccessCodeIsKeptAsAHashAndChecked)
{
    EXPECT_EQ(ChainAccessCode::check(db(), "2468"), ChainAccessCode::Check::NotSet);
    ChainAccessCode::storeHash(db(), text::hashPassword("2468"));
    EXPECT_EQ(ChainAccessCode::check(db(), "1357"), ChainAccessCode::Check::Wrong);
    EXPECT_EQ(ChainAccessCode::check(db(), ""), ChainAccessCode::Check::Wrong);
    EXPECT_EQ(ChainAccessCode::check(db(), "2468"), ChainAccessCode::Check::Right);
    EXPECT_EQ(count("select count(*) from DataDictionary where 值 like '%2468%'"), 0);
    // A new code replaces the old one in the same row.
    ChainAccessCode::storeHash(db(), text::hashPassword("9999"));
    EXPECT_EQ(ChainAccessCode::check(db(), "2468"), ChainAccessCode::Check::Wrong);
    EXPECT_EQ(ChainAccessCode::check(db(), "9999"), ChainAccessCode::Check::Right);
    EXPECT_EQ(count("select count(*) from DataDictionary where 编号=?", {ChainAccessCode::SettingName}), 1);
}

TEST_P(ChainServerTest, OrganisationsBelowTheRootAreListedWithTheirMarks)
{
    ASSERT_TRUE(openMember(chainParts.toChainText()));
    const auto list = ChainServer::organisations(member());
    ASSERT_EQ(list.size(), 3);
    EXPECT_EQ(list[0].no, "0101");
    EXPECT_EQ(list[0].name, "东门店");
    EXPECT_FALSE(list[0].taken);
    EXPECT_TRUE(list[1].taken);
}

// Who may take which organisation: a free one, the one this shop already records, never one
// another shop has, also when it was taken after the list was read.
TEST_P(ChainServerTest, AnOrganisationIsTakenOnceAndKeptByItsShop)
{
    using ChainServer::Recorded;
    ASSERT_TRUE(openMember(chainParts.toChainText()));
    const auto list = ChainServer::organisations(member());

    EXPECT_EQ(ChainServer::record(db(), member(), list[1]), Recorded::Taken);
    EXPECT_EQ(recorded(), "");
    EXPECT_EQ(marks(), "0101:0 0102:1 0103:0");

    EXPECT_EQ(ChainServer::record(db(), member(), list[0]), Recorded::Saved);
    EXPECT_EQ(recorded(), "0101");
    EXPECT_EQ(Sql::scalar(db(), "select 值 from DataDictionary where 编号='连锁机构'").toString(), "东门店");
    EXPECT_EQ(marks(), "0101:1 0102:1 0103:0");

    // The list still says 0101 is free: this shop's own organisation may be saved again.
    EXPECT_EQ(ChainServer::record(db(), member(), list[0]), Recorded::Saved);
    ChainServer::Organisation mine = list[0];
    mine.taken = true;
    EXPECT_EQ(ChainServer::record(db(), member(), mine), Recorded::Saved);
    EXPECT_EQ(count("select count(*) from DataDictionary where 编号='连锁机构'"), 1);

    // Another shop takes 0103 after this list was read.
    Sql::exec(chain(), "update ClsygMsg set isZY=1 where FNo='0103'");
    EXPECT_EQ(ChainServer::record(db(), member(), list[2]), Recorded::Taken);
    EXPECT_EQ(recorded(), "0101");
    EXPECT_EQ(ChainServer::messageFor(Recorded::Taken, list[2]), ChainServer::TakenMessage);
}

namespace {

// Makes the store refuse the organisation row: on SQLite at the write, on PostgreSQL only at the
// commit (a deferred constraint trigger).
void refuseOrganisationRow(QSqlDatabase store, SqlDialect::Engine engine)
{
    if (engine == SqlDialect::Engine::Sqlite) {
        Sql::run(store, "create trigger refuse_org before insert on DataDictionary when new.编号='连锁机构' "
                        "begin select raise(abort, 'refused'); end");
        return;
    }
    Sql::run(store, "create function refuse_org() returns trigger language plpgsql as "
                    "$$ begin raise exception 'refused'; end $$");
    Sql::run(store, "create constraint trigger refuse_org after insert on DataDictionary deferrable initially deferred "
                    "for each row when (new.编号='连锁机构') execute function refuse_org()");
}

// Makes the chain server refuse to clear a mark.
void keepMarks(QSqlDatabase chain, SqlDialect::Engine engine)
{
    if (engine == SqlDialect::Engine::Sqlite) {
        Sql::run(chain, "create trigger keep_marks before update on ClsygMsg when old.isZY=1 and new.isZY=0 "
                        "begin select raise(abort, 'kept'); end");
        return;
    }
    Sql::run(chain, "create function keep_marks() returns trigger language plpgsql as "
                    "$$ begin raise exception 'kept'; end $$");
    Sql::run(chain, "create trigger keep_marks before update on ClsygMsg for each row "
                    "when (old.isZY=1 and new.isZY=0) execute function keep_marks()");
}

} // namespace

TEST_P(ChainServerTest, AChainServerThatIsDownChangesNeitherDatabase)
{
    ASSERT_TRUE(openMember(chainParts.toChainText()));
    const auto list = ChainServer::organisations(member());
    member().close();
    const auto result = ChainServer::record(db(), member(), list[0]);
    EXPECT_EQ(result, ChainServer::Recorded::ChainFailed);
    EXPECT_EQ(ChainServer::messageFor(result, list[0]), ChainServer::ChainFailedMessage);
    EXPECT_EQ(recorded(), "");
    EXPECT_EQ(marks(), "0101:0 0102:1 0103:0");
}

TEST_P(ChainServerTest, AStoreThatRefusesTheRowHasTheChainServersMarkUndone)
{
    ASSERT_TRUE(openMember(chainParts.toChainText()));
    const auto list = ChainServer::organisations(member());
    refuseOrganisationRow(db(), GetParam());
    const auto result = ChainServer::record(db(), member(), list[0]);
    EXPECT_EQ(result, ChainServer::Recorded::StoreFailed);
    EXPECT_EQ(ChainServer::messageFor(result, list[0]), ChainServer::StoreFailedMessage);
    EXPECT_EQ(count("select count(*) from DataDictionary where 编号='连锁机构'"), 0);
    EXPECT_EQ(marks(), "0101:0 0102:1 0103:0");
    EXPECT_FALSE(TransactionGuard::anyActive());
}

TEST_P(ChainServerTest, AMarkThatCannotBeUndoneIsToldPlainly)
{
    ASSERT_TRUE(openMember(chainParts.toChainText()));
    const auto list = ChainServer::organisations(member());
    refuseOrganisationRow(db(), GetParam());
    keepMarks(chain(), GetParam());
    const auto result = ChainServer::record(db(), member(), list[0]);
    EXPECT_EQ(result, ChainServer::Recorded::UndoFailed);
    EXPECT_EQ(ChainServer::messageFor(result, list[0]),
              "保存失败！本店数据库无法写入，连锁服务器上机构“东门店”的占用标记也未能撤销，请检查网络后重新保存。");
    EXPECT_EQ(count("select count(*) from DataDictionary where 编号='连锁机构'"), 0);
}

INSTANTIATE_DB_TEST_SUITE(ChainServerTest);
