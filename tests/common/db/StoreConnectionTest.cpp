#include "common/db/KeptStatements.h"
#include "common/db/PreparedStatement.h"
#include "common/db/Sql.h"
#include "common/db/StoreConnection.h"
#include "common/db/SystemIni.h"
#include "common/text/StringCipher.h"
#include "tests/support/TestDatabase.h"

#include <QDir>
#include <QFile>
#include <QMap>
#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

const QString Connection = QStringLiteral("store-under-test");

} // namespace

class StoreConnectionTest : public DbTest
{
protected:
    void TearDown() override
    {
        QSqlDatabase::database(Connection, false).close();
        QSqlDatabase::removeDatabase(Connection);
        DbTest::TearDown();
    }

    void writeIni(const QString &plainConnection, const QString &outConStr = {}, const QString &key = {})
    {
        IniFile ini(QDir(database().programDir()).filePath(SystemIni::FileName));
        ASSERT_TRUE(ini.load());
        if (!key.isEmpty())
            ini.setValue("SysSet", "CipherKey", key);
        ini.setValue("ServerName", "ConStr",
                     text::EncryptStr(plainConnection, key.isEmpty() ? QString(text::DefaultCipherKey) : key));
        if (!outConStr.isEmpty())
            ini.setValue("ServerName", "OutConStr", outConStr);
        ASSERT_TRUE(ini.save());
    }

    StoreConnection::Result connect(const QString &databaseName = {})
    {
        return StoreConnection::connectDatabase(Connection, database().programDir(), databaseName);
    }

    const QStringList refusedSettings{StoreConnection::SettingsWrongMessage, StoreConnection::ConnectFailedMessage};
    const QStringList failed{StoreConnection::ConnectFailedMessage};
};

TEST_P(StoreConnectionTest, ConnectsThroughTheEncipheredConnectionText)
{
    writeIni(database().parts().toText(), "Driver=weighbridge;Database=gb");
    const auto result = connect();
    EXPECT_TRUE(result.ok);
    EXPECT_TRUE(result.messages.isEmpty());
    EXPECT_EQ(result.outDbConStr, "Driver=weighbridge;Database=gb");
    QSqlDatabase store = QSqlDatabase::database(Connection, false);
    ASSERT_TRUE(store.isOpen());
    EXPECT_EQ(Sql::scalar(store, "select FName from PerMsg where FNo='00'").toString(), "管理员");
}

// A second database named by an enciphered text of the same form (the weighbridge's) opens on a
// connection of its own; a text that is no enciphered connection is refused in words of its own.
TEST_P(StoreConnectionTest, OpensAConnectionOfItsOwnFromAnEncipheredText)
{
    writeIni(database().parts().toText(), {}, "k2");
    QString error;
    ASSERT_TRUE(StoreConnection::openEnciphered(Connection, text::EncryptStr(database().parts().toText(), "k2"),
                                                database().programDir(), &error))
        << error.toStdString();
    EXPECT_EQ(Sql::scalar(QSqlDatabase::database(Connection, false), "select FName from PerMsg where FNo='00'").toString(), "管理员");
    for (const QString &wrong : {QStringLiteral("Provider=SQLOLEDB.1;Data Source=gb"), text::EncryptStr("a;b;c", "k2")}) {
        EXPECT_FALSE(StoreConnection::openEnciphered(Connection, wrong, database().programDir(), &error));
        EXPECT_EQ(error, StoreConnection::SettingsWrongMessage);
    }
}

// Connecting again closes the connection first; a statement kept on it prepares itself anew.
TEST_P(StoreConnectionTest, AKeptStatementWorksAfterConnectingAgain)
{
    writeIni(database().parts().toText());
    ASSERT_TRUE(connect().ok);
    PreparedStatement name(QSqlDatabase::database(Connection, false), QStringLiteral("select FName from PerMsg where FNo=?"));
    const auto readName = [&name] {
        QSqlQuery &query = name.run({QStringLiteral("00")});
        const QString text = query.next() ? query.value(0).toString() : QString();
        name.release();
        return text;
    };
    ASSERT_EQ(readName(), QStringLiteral("管理员"));

    ASSERT_TRUE(connect().ok);
    EXPECT_EQ(readName(), QStringLiteral("管理员"));
}

// The statements kept on a connection for every posting are prepared anew on it once it has
// connected again, and on a connection of the same name added after the first was removed.
TEST_P(StoreConnectionTest, AStatementKeptOnTheConnectionWorksAfterConnectingAgain)
{
    writeIni(database().parts().toText());
    const auto readName = [] {
        return Sql::scalarKept(QSqlDatabase::database(Connection, false),
                               QStringLiteral("select FName from PerMsg where FNo=?"), {QStringLiteral("00")})
            .toString();
    };
    const int keptOnServer = database().engine() == SqlDialect::Engine::Postgres ? 1 : 0;

    ASSERT_TRUE(connect().ok);
    ASSERT_EQ(readName(), QStringLiteral("管理员"));
    ASSERT_EQ(readName(), QStringLiteral("管理员"));
    EXPECT_EQ(Sql::keptCount(QSqlDatabase::database(Connection, false)), keptOnServer);

    ASSERT_TRUE(connect().ok);
    EXPECT_EQ(readName(), QStringLiteral("管理员"));
    EXPECT_EQ(Sql::keptCount(QSqlDatabase::database(Connection, false)), keptOnServer);

    QSqlDatabase::database(Connection, false).close();
    QSqlDatabase::removeDatabase(Connection);
    ASSERT_TRUE(connect().ok);
    EXPECT_EQ(Sql::keptCount(QSqlDatabase::database(Connection, false)), 0);
    EXPECT_EQ(readName(), QStringLiteral("管理员"));
}

TEST_P(StoreConnectionTest, TheCipherKeyIsASetting)
{
    writeIni(database().parts().toText(), {}, "another-key");
    EXPECT_TRUE(connect().ok);
    SystemIni ini(database().programDir());
    ASSERT_TRUE(ini.load());
    EXPECT_FALSE(text::DecryptStr(ini.conStr(), text::DefaultCipherKey) == database().parts().toText());
}

TEST_P(StoreConnectionTest, AConnectionTextWithoutExactlyFourPartsIsRefused)
{
    const ConnectionParts p = database().parts();
    const QString cases[] = {
        p.server + ";" + p.user + ";" + p.database,
        p.toText() + ";extra",
        p.server + ";" + p.user + ";;" + p.database, // empty password
        ";;;",
    };
    for (const QString &text : cases) {
        writeIni(text);
        const auto result = connect();
        EXPECT_FALSE(result.ok) << text.toStdString();
        EXPECT_EQ(result.messages, refusedSettings) << text.toStdString();
    }
}

TEST_P(StoreConnectionTest, UnreadableOrUnreachableGivesOnlyTheConnectionFailure)
{
    // no System.ini at all
    EXPECT_EQ(connect().messages, failed);

    SystemIni ini(database().programDir());
    ASSERT_TRUE(ini.load());
    ini.setConStr("not hex at all");
    ASSERT_TRUE(ini.save());
    EXPECT_EQ(connect().messages, failed);

    writeIni(""); // enciphers to the seed alone, which is no cipher text
    EXPECT_EQ(connect().messages, failed);

    ConnectionParts missing = database().parts();
    missing.database = GetParam() == SqlDialect::Engine::Sqlite ? "missing.db" : "no_such_database";
    writeIni(missing.toText());
    const auto result = connect();
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.messages, failed);
    // Start-up never creates an empty embedded database in place of a missing one.
    EXPECT_FALSE(QFile::exists(QDir(StoreConnection::dataDir(database().programDir())).filePath("missing.db")));
}

TEST_P(StoreConnectionTest, AGivenDatabaseNameReplacesTheFourthPart)
{
    writeIni(database().parts().toText());
    QString other = "postgres";
    if (GetParam() == SqlDialect::Engine::Sqlite) {
        other = "Master";
        QFile file(QDir(StoreConnection::dataDir(database().programDir())).filePath(other));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    EXPECT_TRUE(connect(other).ok);
    EXPECT_TRUE(QSqlDatabase::database(Connection, false).databaseName().endsWith(other));
    EXPECT_EQ(QSqlDatabase::database(Connection, false).userName(),
              GetParam() == SqlDialect::Engine::Sqlite ? "" : database().parts().user);
}

// A chain connection text may carry only the options that choose encryption, certificates, the
// connect timeout and the name shown by the server; the program's own session settings (its lock
// timeout) stay whatever the text says.
TEST_P(StoreConnectionTest, AChainTextsOptionsAreAnAllowListAndKeepTheProgramsSettings)
{
    struct Case
    {
        const char *options;
        bool taken;
    };
    const Case cases[] = {
        {"sslmode=disable", true},
        {"connect_timeout=5&application_name=chain_member", true},
        {"sslmode=prefer sslrootcert=/etc/ssl/chain-ca.crt sslcert=/etc/ssl/shop.crt sslkey=/etc/ssl/shop.key", true},
        {"sslcrl=/etc/ssl/chain.crl", true},
        {"options=-c%20lock_timeout=0", false},
        {"options=-clock_timeout=0", false},
        {"sslmode=disable&options=-cstatement_timeout=1", false},
        {"keepalives=0", false},
        {"target_session_attrs=any", false},
        {"passfile=/tmp/other", false},
        {"sslpassword=x", false},
        {"service=other", false},
        {"host=elsewhere", false},
        {"password=x", false},
    };
    for (const Case &c : cases) {
        const QString text = "h;u;p;chain?" + QString::fromLatin1(c.options);
        EXPECT_EQ(ConnectionParts::fromChainText(text).has_value(), c.taken) << c.options;
    }

    // Options set in code pass the same rule when the connection opens.
    ConnectionParts parts = database().parts();
    QString error;
    parts.options = {"options=-c lock_timeout=0"};
    EXPECT_FALSE(StoreConnection::open(Connection, parts, database().programDir(), &error));
    if (GetParam() == SqlDialect::Engine::Sqlite) {
        // The embedded file takes no options at all.
        parts.options = {"sslmode=disable"};
        EXPECT_FALSE(StoreConnection::open(Connection, parts, database().programDir(), &error));
        parts.options.clear();
        ASSERT_TRUE(StoreConnection::open(Connection, parts, database().programDir(), &error)) << error.toStdString();
        EXPECT_EQ(Sql::scalar(QSqlDatabase::database(Connection, false), "pragma busy_timeout").toInt(), 10000);
        return;
    }
    parts.options = *ConnectionParts::parseOptions("sslmode=disable connect_timeout=5 application_name=chain_member");
    ASSERT_TRUE(StoreConnection::open(Connection, parts, database().programDir(), &error)) << error.toStdString();
    QSqlDatabase chain = QSqlDatabase::database(Connection, false);
    EXPECT_EQ(Sql::scalar(chain, "select current_setting('lock_timeout')").toString(), "10s");
    EXPECT_EQ(Sql::scalar(chain, "select current_setting('application_name')").toString(), "chain_member");
    // The text's connect timeout replaces the program's rather than standing beside it.
    EXPECT_EQ(chain.connectOptions().count("connect_timeout="), 1);
    EXPECT_TRUE(chain.connectOptions().contains("connect_timeout=5"));
}

// A commit of the embedded database is on the disk before the program says it is done (a settled
// bill, an audit), also on every further connection of a workstation.
TEST(StoreConnectionFiles, EveryEmbeddedCommitReachesTheDisk)
{
    QString reason;
    const auto database = TestDatabase::create(SqlDialect::Engine::Sqlite, &reason);
    ASSERT_TRUE(database) << reason.toStdString();
    for (QSqlDatabase store : {database->db(), database->openAnother(QStringLiteral("second-workstation"))}) {
        EXPECT_EQ(Sql::scalar(store, "pragma journal_mode").toString(), "wal");
        EXPECT_EQ(Sql::scalar(store, "pragma synchronous").toInt(), 2) << "FULL";
    }
}

namespace {

// The rights of each embedded database file that exists, by suffix ("" for the file itself).
QMap<QString, mode_t> modesOf(const QString &file)
{
    QMap<QString, mode_t> modes;
    for (const QString &suffix : StoreConnection::EmbeddedFileSuffixes) {
        struct stat info {};
        if (::stat(QFile::encodeName(file + suffix).constData(), &info) == 0)
            modes.insert(suffix, info.st_mode & 07777);
    }
    return modes;
}

} // namespace

// The database holds the books and the operators' password hashes: the file and the write-ahead
// log and shared memory beside it are their owner's alone, whatever the umask, from the moment the
// database is created; the files of an older store are narrowed when the program opens it.
TEST(StoreConnectionFiles, EmbeddedDatabaseFilesAreReadableByTheirOwnerOnly)
{
    const mode_t umaskBefore = ::umask(0);
    QString reason;
    auto database = TestDatabase::create(SqlDialect::Engine::Sqlite, &reason);
    ::umask(umaskBefore);
    ASSERT_TRUE(database) << reason.toStdString();
    database->installSchema();
    const QString file = QDir(StoreConnection::dataDir(database->programDir())).filePath(database->parts().database);
    const QMap<QString, mode_t> privateFiles{{"", 0600}, {"-wal", 0600}, {"-shm", 0600}};
    EXPECT_EQ(modesOf(file), privateFiles);

    // An older store's files, open to everyone, on the next opening by a workstation.
    for (const QString &suffix : {QString(), QStringLiteral("-wal"), QStringLiteral("-shm")})
        ASSERT_EQ(::chmod(QFile::encodeName(file + suffix).constData(), 0666), 0);
    database->openAnother(QStringLiteral("next-workstation"));
    EXPECT_EQ(modesOf(file), privateFiles);
}

TEST(StoreConnectionFiles, EmbeddedDatabaseMustBeAPlainFileName)
{
    for (const char *name : {"../outside.db", "/tmp/x.db", "sub/x.db", "..", "C:x.db", ""})
        EXPECT_FALSE(StoreConnection::isSafeFileName(name)) << name;
    EXPECT_TRUE(StoreConnection::isSafeFileName("vantory.db"));
    EXPECT_TRUE(StoreConnection::isSafeFileName("门店数据"));
}

TEST(StoreConnectionFiles, ServerPartNamesHostAndPort)
{
    const auto parts = ConnectionParts::fromText("db.shop.lan:6543;u;p;store").value();
    EXPECT_EQ(parts.host(), "db.shop.lan");
    EXPECT_EQ(parts.port(), 6543);
    EXPECT_FALSE(parts.isEmbedded());
    EXPECT_EQ(ConnectionParts::fromText("db;u;p;store")->port(), 5432);
    EXPECT_TRUE(ConnectionParts::fromText("SQLite;u;p;store")->isEmbedded());
}

INSTANTIATE_DB_TEST_SUITE(StoreConnectionTest);
