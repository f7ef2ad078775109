/*
 * Creates and disposes the throwaway databases of the tests. create picks either a SQLite file in
 * the object's temporary folder or a fresh database on the PostgreSQL test server, and opens it
 * under a connection name from uniqueName. The destructor closes and removes that connection and
 * every one openAnother handed out, then drops the server database. runOnServer opens a
 * short-lived connection to the server's maintenance database for the create and drop statements.
 * DbTest builds one database per test in SetUp, skipping the test when the engine is missing, and
 * releases it in TearDown.
 */
#include "TestDatabase.h"

#include "common/db/Sql.h"
#include "common/db/StoreConnection.h"
#include "common/text/PasswordHash.h"
#include "db/StoreSchema.h"

#include <QCoreApplication>
#include <QRandomGenerator>

namespace {

// Grows with each name made in this process, so that two names from one process always differ; the
// process id keeps processes apart.
int connectionCounter = 0;

QString uniqueName(const QString &stem)
{
    // For stem "test", process 4321, the third name and a random draw of 57, the result is
    // "test_4321_3_57".
    return QStringLiteral("%1_%2_%3_%4")
        .arg(stem)
        .arg(QCoreApplication::applicationPid())
        .arg(++connectionCounter)
        .arg(QRandomGenerator::global()->bounded(1000000));
}

// Host and port come from the environment, joined as "host:port"; user and password are fixed, and
// only the database differs between callers.
ConnectionParts serverParts(const QString &database)
{
    return {TestDatabase::serverHost() + u':' + QString::number(TestDatabase::serverPort()), QStringLiteral("postgres"),
            QStringLiteral("unused"), database};
}

// The inner block ends every QSqlDatabase handle before removeDatabase, because Qt warns when a
// connection is removed while handles to it remain. Returns false if the connection cannot open or
// Sql::run throws, with the reason in error when one is given.
bool runOnServerImpl(const QString &statement, QString *error)
{
    const QString name = uniqueName(QStringLiteral("admin"));
    bool ok = false;
    {
        QString openError;
        if (!StoreConnection::open(name, serverParts(QStringLiteral("postgres")), QString(), &openError)) {
            if (error)
                *error = openError;
        } else {
            try {
                Sql::run(QSqlDatabase::database(name, false), statement);
                ok = true;
            } catch (const std::exception &e) {
                if (error)
                    *error = QString::fromUtf8(e.what());
            }
            // Closed whether the statement ran or threw.
            QSqlDatabase::database(name, false).close();
        }
    }
    QSqlDatabase::removeDatabase(name);
    return ok;
}

} // namespace

bool TestDatabase::runOnServer(const QString &statement, QString *error)
{
    return runOnServerImpl(statement, error);
}

QString TestDatabase::uniqueName(const QString &stem)
{
    return ::uniqueName(stem);
}

QString TestDatabase::serverHost()
{
    return qEnvironmentVariable("VANTORY_TEST_PG_HOST");
}

int TestDatabase::serverPort()
{
    return qEnvironmentVariableIntValue("VANTORY_TEST_PG_PORT");
}

std::unique_ptr<TestDatabase> TestDatabase::create(SqlDialect::Engine engine, QString *reason)
{
    // Plain new, because the constructor is private and std::make_unique cannot reach it.
    std::unique_ptr<TestDatabase> database(new TestDatabase);
    database->m_engine = engine;
    database->m_connection = uniqueName(QStringLiteral("test"));
    const bool ok = engine == SqlDialect::Engine::Sqlite ? database->createFile(reason)
                                                         : database->createOnServer(reason);
    // On failure the caller gets nullptr, and reason holds why.
    if (!ok)
        return nullptr;
    return database;
}

bool TestDatabase::createFile(QString *reason)
{
    m_parts = {QStringLiteral("sqlite"), QStringLiteral("local"), QStringLiteral("local"), QStringLiteral("test.db")};
    return StoreConnection::open(m_connection, m_parts, programDir(), reason, true);
}

bool TestDatabase::createOnServer(QString *reason)
{
    // reason is written without a null check, so callers must pass one, as create does.
    if (serverHost().isEmpty() || serverPort() <= 0) {
        *reason = QStringLiteral("no PostgreSQL test server (VANTORY_TEST_PG_HOST/PORT not set)");
        return false;
    }
    // Lowered because PostgreSQL folds unquoted names to lower case; the create here and the drop
    // in the destructor both use the name unquoted, so m_parts.database keeps the spelling the
    // server stores.
    const QString name = uniqueName(QStringLiteral("vt")).toLower();
    if (!runOnServer(QStringLiteral("create database ") + name, reason))
        return false;
    m_parts = serverParts(name);
    return StoreConnection::open(m_connection, m_parts, programDir(), reason);
}

TestDatabase::~TestDatabase()
{
    // Extra connections are closed before the main one, and all are removed before the server
    // database is dropped.
    for (const QString &name : m_others + QStringList{m_connection}) {
        QSqlDatabase::database(name, false).close();
        QSqlDatabase::removeDatabase(name);
    }
    // "with (force)" drops the database even while sessions are still connected to it; a failure
    // is ignored.
    if (m_engine == SqlDialect::Engine::Postgres)
        runOnServer(QStringLiteral("drop database if exists ") + m_parts.database + QStringLiteral(" with (force)"),
                    nullptr);
}

QSqlDatabase TestDatabase::db() const
{
    return QSqlDatabase::database(m_connection, false);
}

void TestDatabase::installSchema()
{
    // Sets the test hashing option before the admin password is hashed for the seed rows.
    text::setPasswordHashCostForTests(true);
    StoreSchema::SeedOptions seed;
    seed.adminPasswordHash = text::hashPassword(AdminPassword);
    StoreSchema::upgrade(db(), seed);
}

QSqlDatabase TestDatabase::openAnother(const QString &connectionName)
{
    QString error;
    // A failed open is a non-fatal test failure; the name is still recorded, so the destructor
    // removes it.
    if (!StoreConnection::open(connectionName, m_parts, programDir(), &error))
        ADD_FAILURE() << "second connection failed: " << error.toStdString();
    m_others << connectionName;
    return QSqlDatabase::database(connectionName, false);
}

void DbTest::SetUp()
{
    QString reason;
    m_database = TestDatabase::create(GetParam(), &reason);
    // After GTEST_SKIP the test body does not run, and m_database stays null.
    if (!m_database)
        GTEST_SKIP() << reason.toStdString();
    if (wantsSchema())
        m_database->installSchema();
}

void DbTest::TearDown()
{
    // Runs the destructor here, so the database is gone before the next test starts.
    m_database.reset();
}

std::string engineTestName(const testing::TestParamInfo<SqlDialect::Engine> &info)
{
    // Names the instances after their engine, for example "Engines/Suite.Case/Postgres".
    return info.param == SqlDialect::Engine::Sqlite ? "Sqlite" : "Postgres";
}
