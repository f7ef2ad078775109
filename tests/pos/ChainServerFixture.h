/*
 * Sets up a second database as the chain server for till tests: on SQLite a chain.db file opened
 * beside the store, on PostgreSQL a separate test database. SetUp upgrades its schema and seeds
 * three organisations, TearDown closes both named connections before dropping the extra database,
 * and helpers open the member connection through ChainServer::open and read the marks back.
 */
#pragma once

#include "TillFixture.h"

#include "common/db/StoreConnection.h"
#include "pos/core/ChainServer.h"
#include "db/StoreSchema.h"

// A till whose chain server is a second database of the same engine: a file beside the store's on
// SQLite, a database of its own on the PostgreSQL test server. The chain server holds three
// organisations below the root, the second taken by another shop.
class ChainServerTest : public TillTest
{
protected:
    static inline const QString Member = QStringLiteral("chain-member-test");
    static inline const QString ChainSetup = QStringLiteral("chain-setup-test");

    void SetUp() override
    {
        TillTest::SetUp();
        // When the base fixture skipped the test, no chain database is made.
        if (IsSkipped())
            return;
        QString error;
        if (GetParam() == SqlDialect::Engine::Sqlite) {
            chainParts = {QStringLiteral("sqlite"), QStringLiteral("chain"), QStringLiteral("chain"), QStringLiteral("chain.db")};
            ASSERT_TRUE(StoreConnection::open(ChainSetup, chainParts, database().programDir(), &error, true))
                << error.toStdString();
        } else {
            // The test database is owned by chainDatabase and lives until TearDown resets it.
            chainDatabase = TestDatabase::create(GetParam(), &error);
            ASSERT_TRUE(chainDatabase) << error.toStdString();
            chainParts = chainDatabase->parts();
            ASSERT_TRUE(StoreConnection::open(ChainSetup, chainParts, database().programDir(), &error))
                << error.toStdString();
        }
        StoreSchema::SeedOptions seed;
        seed.adminPasswordHash = text::hashPassword(QStringLiteral("chain"));
        StoreSchema::upgrade(chain(), seed);
        struct Row
        {
            const char *no;
            const char *name;
            int taken;
        };
        // Only 0102 has isZY 1, the mark for an organisation another shop has taken.
        for (const Row &row : {Row{"0101", "东门店", 0}, Row{"0102", "西门店", 1}, Row{"0103", "南门店", 0}})
            Sql::exec(chain(), "insert into ClsygMsg(FNo, ClsName, isZY) values (?, ?, ?)",
                      {QString::fromUtf8(row.no), QString::fromUtf8(row.name), row.taken});
    }

    void TearDown() override
    {
        for (const QString &name : {Member, ChainSetup}) {
            if (QSqlDatabase::contains(name)) {
                // database(name, false) returns the connection without opening it; closing it
                // first lets removeDatabase drop it.
                QSqlDatabase::database(name, false).close();
                QSqlDatabase::removeDatabase(name);
            }
        }
        // The connections go first so nothing still uses the database when it is released.
        chainDatabase.reset();
        TillTest::TearDown();
    }

    QSqlDatabase chain() const { return QSqlDatabase::database(ChainSetup, false); }
    QSqlDatabase member() const { return QSqlDatabase::database(Member, false); }
    // ChainServer::open takes the text enciphered, so openMember enciphers the plain text with the
    // same key it passes.
    QString enciphered(const QString &plain) const { return text::EncryptStr(plain, text::DefaultCipherKey); }
    bool openMember(const QString &plain, QString *error = nullptr)
    {
        return ChainServer::open(Member, enciphered(plain), text::DefaultCipherKey, database().programDir(), error);
    }

    // What the chain server says of each organisation's mark, "0101:0 0102:1 0103:0".
    QString marks() const
    {
        // length(FNo)>2 keeps the seeded four-character codes and leaves out shorter ones.
        QSqlQuery rows = Sql::exec(chain(), "select FNo, isZY from ClsygMsg where length(FNo)>2 order by FNo");
        QStringList result;
        while (rows.next())
            result << rows.value(0).toString() + u':' + rows.value(1).toString();
        return result.join(u' ');
    }
    QString recorded() { return ChainServer::recordedOrganisation(db()); }

    ConnectionParts chainParts;
    std::unique_ptr<TestDatabase> chainDatabase;
};
