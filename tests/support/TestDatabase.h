#pragma once

#include "common/db/ConnectionParts.h"
#include "common/db/SqlDialect.h"
#include "tests/support/Printers.h"

#include <QSqlDatabase>
#include <QString>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

// A throwaway database of one test: a file in a temporary folder, or a database of its own on
// the PostgreSQL test server named by VANTORY_TEST_PG_HOST / VANTORY_TEST_PG_PORT.
class TestDatabase
{
public:
    static inline const QString AdminPassword = QStringLiteral("first-operator");

    // Nothing, with the reason, when the engine is not at hand.
    static std::unique_ptr<TestDatabase> create(SqlDialect::Engine engine, QString *reason);
    ~TestDatabase();

    QSqlDatabase db() const;
    SqlDialect::Engine engine() const { return m_engine; }
    // The folder that plays the program's folder: System.ini and the embedded data folder.
    QString programDir() const { return m_dir.path(); }
    // How to reach this database through the connection text.
    const ConnectionParts &parts() const { return m_parts; }

    // The current schema with its seed rows.
    void installSchema();
    // A further connection to the same database, as a second workstation would hold.
    QSqlDatabase openAnother(const QString &connectionName);

    // Runs one statement on the test server's maintenance database.
    static bool runOnServer(const QString &statement, QString *error = nullptr);
    // A name no other test of any process uses at the same time (connections, server databases).
    static QString uniqueName(const QString &stem);
    static QString serverHost();
    static int serverPort();

private:
    TestDatabase() = default;
    bool createOnServer(QString *reason);
    bool createFile(QString *reason);

    SqlDialect::Engine m_engine = SqlDialect::Engine::Sqlite;
    QTemporaryDir m_dir;
    ConnectionParts m_parts;
    QString m_connection;
    QStringList m_others;
};

// A test fixture run once per engine, each run on a fresh database with the schema installed.
class DbTest : public testing::TestWithParam<SqlDialect::Engine>
{
protected:
    void SetUp() override;
    void TearDown() override;
    virtual bool wantsSchema() const { return true; }

    QSqlDatabase db() const { return m_database->db(); }
    TestDatabase &database() const { return *m_database; }

private:
    std::unique_ptr<TestDatabase> m_database;
};

std::string engineTestName(const testing::TestParamInfo<SqlDialect::Engine> &info);

#define INSTANTIATE_DB_TEST_SUITE(Suite)                                                                       \
    INSTANTIATE_TEST_SUITE_P(Engines, Suite,                                                                   \
                             testing::Values(SqlDialect::Engine::Sqlite, SqlDialect::Engine::Postgres),        \
                             engineTestName)
