/*
 * Runs Setup::run on both engines and checks what it leaves behind. That includes a private
 * System.ini with enciphered connection text, a database holding the first operator, settings,
 * receipt printer rows and a first warehouse, and nothing at all when setup fails. The fixture
 * gives each test a temporary program folder and, on PostgreSQL, a server database named after the
 * process id, which TearDown drops. Its password callback counts how often setup asks.
 * connectAsVantory opens the store from the program folder alone under a fixed name that TearDown
 * removes.
 */
#include "common/db/Sql.h"
#include "common/db/StoreConnection.h"
#include "common/db/SystemIni.h"
#include "common/text/PasswordHash.h"
#include "common/text/StringCipher.h"
#include "common/settings/FirstRunSettings.h"
#include "db/StoreSchema.h"
#include "tests/support/TestDatabase.h"
#include "tools/setup/Setup.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

const QString Connection = QStringLiteral("after-setup");

class SetupTest : public testing::TestWithParam<SqlDialect::Engine>
{
protected:
    void SetUp() override
    {
        text::setPasswordHashCostForTests(true);
        // Only the host is checked here. The database name is the same for every test in the
        // process, which is why TearDown drops it after each test.
        if (GetParam() == SqlDialect::Engine::Postgres) {
            if (TestDatabase::serverHost().isEmpty())
                GTEST_SKIP() << "no PostgreSQL test server (VANTORY_TEST_PG_HOST/PORT not set)";
            m_serverDatabase = QStringLiteral("setup_%1").arg(QCoreApplication::applicationPid());
        }
    }
    void TearDown() override
    {
        QSqlDatabase::database(Connection, false).close();
        QSqlDatabase::removeDatabase(Connection);
        if (!m_serverDatabase.isEmpty())
            TestDatabase::runOnServer(QStringLiteral("drop database if exists %1 with (force)").arg(m_serverDatabase));
    }

    Setup::Request request(const QString &password = QStringLiteral("s3cret"))
    {
        Setup::Request r;
        r.programDir = m_dir.path();
        // On SQLite the parts stay unset, so setup uses its own default file, which the first test
        // checks against DefaultDatabaseFile.
        if (!m_serverDatabase.isEmpty())
            r.parts = ConnectionParts{TestDatabase::serverHost() + ':' + QString::number(TestDatabase::serverPort()),
                                      "postgres", "unused", m_serverDatabase};
        // Captures the password by value; each call counts one ask, so tests can show that a later
        // run does not ask again.
        r.adminPassword = [this, password] {
            ++m_passwordAsked;
            return password;
        };
        return r;
    }

    bool serverHasDatabase() const
    {
        const QString name = QStringLiteral("setup-test-server");
        const ConnectionParts server{TestDatabase::serverHost() + ':' + QString::number(TestDatabase::serverPort()),
                                     "postgres", "unused", "postgres"};
        // Starts true, so a server that cannot be reached counts as still holding the database,
        // and the callers' EXPECT_FALSE then fails.
        bool found = true;
        {
            QString error;
            EXPECT_TRUE(StoreConnection::open(name, server, m_dir.path(), &error)) << error.toStdString();
            QSqlDatabase db = QSqlDatabase::database(name, false);
            if (db.isOpen())
                found = Sql::scalar(db, "select count(*) from pg_database where datname=?", {m_serverDatabase}).toInt() > 0;
            db.close();
        }
        QSqlDatabase::removeDatabase(name);
        return found;
    }

    QSqlDatabase connectAsVantory()
    {
        // Given only the program folder and none of the test's parts, so a successful connection
        // shows that what setup wrote is enough to reach the store.
        const auto result = StoreConnection::connectDatabase(Connection, m_dir.path());
        EXPECT_TRUE(result.ok) << result.messages.join(' ').toStdString();
        return QSqlDatabase::database(Connection, false);
    }

    QTemporaryDir m_dir;
    QString m_serverDatabase;
    int m_passwordAsked = 0;
};

} // namespace

TEST_P(SetupTest, FirstRunCreatesTheDatabaseAndSystemIni)
{
    Setup::Request r = request();
    r.companyName = "好又多超市";
    const auto outcome = Setup::run(r);
    ASSERT_TRUE(outcome.ok) << outcome.message.toStdString();
    EXPECT_TRUE(outcome.created);
    EXPECT_EQ(outcome.version, StoreSchema::CurrentVersion);
    // One ask on a first run.
    EXPECT_EQ(m_passwordAsked, 1);

    SystemIni ini(m_dir.path());
    ASSERT_TRUE(ini.load());
    EXPECT_EQ(ini.posId(), Setup::DefaultPosId);
    // The connection text is stored enciphered with the default key; it is deciphered, then parsed
    // to read its database.
    const auto plain = text::DecryptStr(ini.conStr(), text::DefaultCipherKey);
    ASSERT_TRUE(plain);
    EXPECT_EQ(ConnectionParts::fromText(*plain)->database,
              m_serverDatabase.isEmpty() ? Setup::DefaultDatabaseFile : m_serverDatabase);

    QSqlDatabase db = connectAsVantory();
    EXPECT_TRUE(text::verifyPassword(Sql::scalar(db, "select PassWord from PerMsg where FNo='00'").toString(), "s3cret"));
    EXPECT_EQ(Sql::scalar(db, "select 值 from DataDictionary where 编号='XS_GongSiName'").toString(), "好又多超市");
}

TEST_P(SetupTest, LaterRunsUpgradeInPlaceAndKeepTheIni)
{
    ASSERT_TRUE(Setup::run(request()).ok);
    SystemIni first(m_dir.path());
    ASSERT_TRUE(first.load());

    Setup::Request again = request();
    again.parts.reset(); // as `make run` does: use what System.ini names
    again.posId = "205";
    const auto outcome = Setup::run(again);
    ASSERT_TRUE(outcome.ok) << outcome.message.toStdString();
    EXPECT_FALSE(outcome.created);
    // Still 1 from the first run: an upgrade never asks for the password.
    EXPECT_EQ(m_passwordAsked, 1);

    SystemIni ini(m_dir.path());
    ASSERT_TRUE(ini.load());
    EXPECT_EQ(ini.conStr(), first.conStr());
    EXPECT_EQ(ini.posId(), "205");
    // A single operator row: the upgrade did not seed a second one.
    EXPECT_EQ(Sql::scalar(connectAsVantory(), "select count(*) from PerMsg").toInt(), 1);
}

// The weighbridge's connection is written enciphered as the store's is; a later run keeps it.
TEST_P(SetupTest, AWeighbridgeGivenIsWrittenEncipheredAndKept)
{
    Setup::Request r = request();
    r.weighbridge = ConnectionParts{"db.example:5433", "weigher", "w3igh", "guobang"};
    ASSERT_TRUE(Setup::run(r).ok);
    Setup::Request again = request();
    again.parts.reset();
    ASSERT_TRUE(Setup::run(again).ok);

    SystemIni ini(m_dir.path());
    ASSERT_TRUE(ini.load());
    // The weighbridge password must not appear in plain text anywhere in the stored text.
    EXPECT_FALSE(ini.outConStr().contains("w3igh"));
    const auto plain = text::DecryptStr(ini.outConStr(), text::DefaultCipherKey);
    ASSERT_TRUE(plain);
    EXPECT_EQ(*plain, "db.example:5433;weigher;w3igh;guobang");
}

// A new store starts with its settings made and its till receipts in a file of the ports folder;
// a later run keeps what the shop changed since and adds only what is missing.
TEST_P(SetupTest, ANewStoreStartsWithItsSettingsAndItsReceiptsInAFile)
{
    const auto outcome = Setup::run(request());
    ASSERT_TRUE(outcome.ok) << outcome.message.toStdString();
    // Every first-run setting is added, plus two further rows.
    EXPECT_EQ(outcome.settingsAdded, FirstRunSettings::values().size() + 2);
    EXPECT_FALSE(outcome.defaultClientMissing);

    SystemIni ini(m_dir.path());
    ASSERT_TRUE(ini.load());
    const QString folder = ini.file().value("Ports", "Folder");
    EXPECT_EQ(folder, QDir(m_dir.path()).filePath("ports"));
    EXPECT_TRUE(QFileInfo(folder).isDir());
    struct stat info {};
    ASSERT_EQ(::stat(QFile::encodeName(folder).constData(), &info), 0);
    // The ports folder is private to its owner: 0700 once the file-type bits are masked off.
    EXPECT_EQ(info.st_mode & 07777, 0700u);
    {
        QSqlDatabase db = connectAsVantory();
        // The three enabled printer rows all write to receipt.txt in that folder.
        EXPECT_EQ(Sql::scalar(db, "select count(*) from PrinterSet where PosPort='receipt.txt' and PosPrint='启用'").toInt(), 3);
        EXPECT_EQ(Sql::scalar(db, "select 值 from DataDictionary where 编号='CG_HuoKuanQueRen'").toString(), "1"); // 不需确认
        // The shop's changes since the first run: one printer moved to another port, one setting
        // changed and one deleted, and the ports folder moved.
        Sql::exec(db, "update PrinterSet set PosPort='USB001' where MName='POS销售单'");
        Sql::exec(db, "update DataDictionary set 值='0' where 编号='CG_HuoKuanQueRen'");
        Sql::exec(db, "delete from DataDictionary where 编号='SK_YH'");
        db.close();
    }
    ini.file().setValue("Ports", "Folder", m_dir.path());
    ASSERT_TRUE(ini.save());

    Setup::Request again = request();
    again.parts.reset();
    const auto later = Setup::run(again);
    ASSERT_TRUE(later.ok) << later.message.toStdString();
    // Only the deleted setting comes back, so exactly one row is added; the changed printer,
    // setting and folder stay as the shop left them.
    EXPECT_EQ(later.settingsAdded, 1);
    QSqlDatabase db = connectAsVantory();
    EXPECT_EQ(Sql::scalar(db, "select PosPort from PrinterSet where MName='POS销售单'").toString(), "USB001");
    EXPECT_EQ(Sql::scalar(db, "select 值 from DataDictionary where 编号='CG_HuoKuanQueRen'").toString(), "0");
    EXPECT_EQ(Sql::scalar(db, "select 值 from DataDictionary where 编号='SK_YH'").toString(), "0"); // 启用
    ASSERT_TRUE(ini.load());
    EXPECT_EQ(ini.file().value("Ports", "Folder"), m_dir.path());
}

// A setup that does not finish leaves nothing behind: no System.ini, no database file or folder,
// no server database; the next run starts afresh and asks again.
TEST_P(SetupTest, NoPasswordForTheFirstOperatorLeavesNothingBehind)
{
    // An empty password makes setup fail; afterwards the folder must have no entries, hidden ones
    // included.
    const auto outcome = Setup::run(request(QString()));
    EXPECT_FALSE(outcome.ok);
    EXPECT_FALSE(outcome.message.isEmpty());
    EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList());
    if (!m_serverDatabase.isEmpty()) {
        EXPECT_FALSE(serverHasDatabase());
    }

    const auto again = Setup::run(request());
    ASSERT_TRUE(again.ok) << again.message.toStdString();
    EXPECT_TRUE(again.created);
    // Two asks in all: the failed run and the successful one.
    EXPECT_EQ(m_passwordAsked, 2);
}

// The same from the program itself, as a first `make run` without a terminal and without
// VANTORY_ADMIN_PASSWORD runs it.
TEST_P(SetupTest, TheToolWithoutATerminalOrAPasswordLeavesNothingBehind)
{
    // On PostgreSQL the tool is pointed at the test server's database; on SQLite it gets only the
    // program folder.
    QStringList arguments{"--program-dir", m_dir.path()};
    if (!m_serverDatabase.isEmpty())
        arguments << "--server" << TestDatabase::serverHost() + ':' + QString::number(TestDatabase::serverPort()) << "--user"
                  << "postgres" << "--database" << m_serverDatabase;
    QProcess tool;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // The admin password variable is removed and a database password supplied, so the admin
    // password is the only thing the tool lacks.
    environment.remove("VANTORY_ADMIN_PASSWORD");
    environment.insert("VANTORY_DB_PASSWORD", "unused");
    tool.setProcessEnvironment(environment);
    tool.setProcessChannelMode(QProcess::MergedChannels);
    // Standard input comes from the null device, so the tool has no terminal to ask at.
    tool.setStandardInputFile(QProcess::nullDevice());
    tool.start(QDir(QCoreApplication::applicationDirPath()).filePath("vantory-setup"), arguments);
    // The assertion fails if the tool has not ended within 60 seconds.
    ASSERT_TRUE(tool.waitForFinished(60000));
    const QString said = QString::fromUtf8(tool.readAll());
    EXPECT_EQ(tool.exitStatus(), QProcess::NormalExit);
    // The tool must end normally with a non-zero code, and its merged output must name the
    // variable it needs.
    EXPECT_NE(tool.exitCode(), 0) << said.toStdString();
    EXPECT_TRUE(said.contains("VANTORY_ADMIN_PASSWORD")) << said.toStdString();
    EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList());
    if (!m_serverDatabase.isEmpty()) {
        EXPECT_FALSE(serverHasDatabase());
    }
}

// A new store starts with the warehouse the till's setup would give it, so that the back office's
// documents open on it before any till is set up; a store with warehouses keeps them as they are.
TEST_P(SetupTest, ANewStoreHasItsFirstWarehouse)
{
    const auto outcome = Setup::run(request());
    ASSERT_TRUE(outcome.ok) << outcome.message.toStdString();
    EXPECT_TRUE(outcome.warehouseMade);
    QSqlDatabase db = connectAsVantory();
    const auto warehouses = [&db] {
        QStringList rows;
        // Ordered by id, so the list follows the order the rows were inserted.
        QSqlQuery q = Sql::exec(db, "select FNo, FName from DepotMsg order by id");
        while (q.next())
            rows << q.value(0).toString() + ' ' + q.value(1).toString();
        return rows;
    };
    EXPECT_EQ(warehouses(), QStringList{"01 总仓"});
    // On a store that already has a warehouse, ensureFirstWarehouse returns the existing one.
    EXPECT_EQ(FirstRunSettings::ensureFirstWarehouse(db).no, "01");

    // The seeded warehouse is replaced by another; the later run must neither add one nor rename
    // it.
    Sql::exec(db, "delete from DepotMsg");
    Sql::exec(db, "insert into DepotMsg(FNo, FName) values ('07', '门店仓')");
    const auto later = Setup::run(request());
    ASSERT_TRUE(later.ok) << later.message.toStdString();
    EXPECT_FALSE(later.warehouseMade);
    EXPECT_EQ(warehouses(), QStringList{"07 门店仓"});
    const FirstRunSettings::FirstWarehouse first = FirstRunSettings::ensureFirstWarehouse(db);
    EXPECT_EQ(first.no, "07");
    EXPECT_FALSE(first.made);
}

// System.ini holds the enciphered database password: whatever rights it had, setup leaves it to its
// owner alone, and the lines setup does not set stay as they were.
TEST_P(SetupTest, SystemIniEndsReadableByItsOwnerOnly)
{
    const QString path = QDir(m_dir.path()).filePath(SystemIni::FileName);
    // A comment line and a value in a non-UTF-8 encoding, with CRLF line ends; after setup the
    // file must still start with exactly these bytes.
    const QByteArray kept("; \xC3\xC5\xB5\xEA\r\n[SysSet]\r\nCaption = \xCA\xD5\xD2\xF8\xCC\xA8\r\n"); // GBK comment and value
    // -1 means no file exists beforehand; 0644 and 0666 are wider rights that setup must narrow to
    // 0600.
    const int before[] = {-1, 0644, 0666};
    for (const int mode : before) {
        // The same program folder serves every round, so the first round creates the database and
        // the later rounds upgrade it.
        QFile::remove(path);
        if (mode >= 0) {
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(kept);
            file.close();
            ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), mode_t(mode)), 0);
        }
        const auto outcome = Setup::run(request());
        ASSERT_TRUE(outcome.ok) << outcome.message.toStdString();
        struct stat info {};
        ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &info), 0);
        EXPECT_EQ(info.st_mode & 07777, 0600u) << std::oct << mode;
        if (mode >= 0) {
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::ReadOnly));
            EXPECT_TRUE(file.readAll().startsWith(kept)) << std::oct << mode;
        }
    }
}

// The embedded database beside System.ini is as private as it: after setup, and after the program
// has opened it, whatever the umask was.
TEST_P(SetupTest, TheEmbeddedDatabaseEndsReadableByItsOwnerOnly)
{
    if (GetParam() != SqlDialect::Engine::Sqlite)
        GTEST_SKIP() << "a server database has no files here";
    // umask 0 lets every new file take the full mode it is created with; the old mask is restored
    // right after the run.
    const mode_t umaskBefore = ::umask(0);
    const auto outcome = Setup::run(request());
    ::umask(umaskBefore);
    ASSERT_TRUE(outcome.ok) << outcome.message.toStdString();
    const QString file = QDir(StoreConnection::dataDir(m_dir.path())).filePath(Setup::DefaultDatabaseFile);
    const auto expectPrivate = [&file](const char *when) {
        int found = 0;
        // Each suffix that exists must be 0600, and at least one of the files must be present.
        for (const QString &suffix : StoreConnection::EmbeddedFileSuffixes) {
            struct stat info {};
            if (::stat(QFile::encodeName(file + suffix).constData(), &info) != 0)
                continue;
            ++found;
            EXPECT_EQ(info.st_mode & 07777, 0600u) << when << " " << suffix.toStdString();
        }
        EXPECT_GE(found, 1) << when;
    };
    expectPrivate("after setup");
    QSqlDatabase db = connectAsVantory();
    // An update that changes nothing still writes, which brings the write-ahead file into being
    // for the second check.
    Sql::exec(db, "update DataDictionary set 值=值 where 编号='XS_GongSiName'");
    ASSERT_TRUE(QFile::exists(file + "-wal"));
    expectPrivate("open in the program");
}

// Each TEST_P above runs once per engine, named Sqlite or Postgres.
INSTANTIATE_TEST_SUITE_P(Engines, SetupTest,
                         testing::Values(SqlDialect::Engine::Sqlite, SqlDialect::Engine::Postgres), engineTestName);

// A damaged System.ini stops setup before it touches any database or the file.
TEST(SetupSystemIni, ADamagedConnectionTextOrFileIsRefused)
{
    // A well-formed enciphered text; the first case spoils it with one extra digit.
    const QString valid = text::EncryptStr(QStringLiteral("sqlite;local;local;vantory.db"), text::DefaultCipherKey);
    struct Case { const char *what; QString conStr; bool folder; };
    const Case cases[] = {
        {"a digit more", valid + u'0', false},
        {"no hex", QStringLiteral("not hex at all"), false},
        {"a folder in place of the file", QString(), true},
    };
    for (const Case &c : cases) {
        QTemporaryDir dir;
        const QString path = QDir(dir.path()).filePath(SystemIni::FileName);
        QByteArray before;
        if (c.folder) {
            ASSERT_TRUE(QDir(dir.path()).mkdir(SystemIni::FileName));
        } else {
            // A file holding only the connection text; its bytes are kept so the check can show
            // setup left them untouched.
            before = "[ServerName]\nConStr=" + c.conStr.toLatin1() + "\n";
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(before);
        }
        Setup::Request request;
        request.programDir = dir.path();
        request.adminPassword = [] { return QStringLiteral("s3cret"); };
        const auto outcome = Setup::run(request);
        EXPECT_FALSE(outcome.ok) << c.what;
        EXPECT_TRUE(outcome.message.contains(SystemIni::FileName)) << c.what << ": " << outcome.message.toStdString();
        // Setup must stop before it creates the data folder, and before it rewrites the file.
        EXPECT_FALSE(QDir(StoreConnection::dataDir(dir.path())).exists()) << c.what;
        if (!c.folder) {
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::ReadOnly));
            EXPECT_EQ(file.readAll(), before) << c.what;
        }
    }
}
