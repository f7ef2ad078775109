#pragma once

#include "common/db/SqlDialect.h"

#include <QSqlDatabase>
#include <QString>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

// A store made as the README makes one on a new machine: vantory-setup, then tillrex-setup, run as
// programs on an empty program folder, for the embedded database or for a new database on the
// PostgreSQL test server. Nothing else is written into it: what the tests find is what the setup
// tools gave.
class SetupToolsStore
{
public:
    // The first operator's password, given to vantory-setup as a shop gives it.
    static inline const QString AdminPassword = QStringLiteral("first-day-2024");

    // Which tools run: vantory-setup alone, as the README's first day has it until the till is set
    // up, or both.
    enum class Tools { VantoryOnly, Both };

    // Nothing when the engine is not at hand (skip: the reason) or a tool failed (failure: what it said).
    struct Made;
    static Made create(SqlDialect::Engine engine, Tools tools = Tools::Both);
    ~SetupToolsStore();

    QString programDir() const { return m_dir.path(); }
    // A connection made as the programs make theirs, through System.ini.
    QSqlDatabase db() const;
    // What the two tools printed.
    QString toolOutput() const { return m_output; }

    // A program of the build placed beside this store's System.ini (it finds System.ini beside
    // itself): a hard link where the file system allows one, else a copy. Empty on failure.
    QString placeProgram(const QString &name) const;

private:
    SetupToolsStore();
    bool runTool(const QString &name, const QStringList &arguments, QString *failure);

    QTemporaryDir m_dir;
    QString m_serverDatabase;
    QString m_connection;
    QString m_output;
};

struct SetupToolsStore::Made
{
    std::unique_ptr<SetupToolsStore> store;
    QString skipped;
    QString failed;
};

// A test run once per engine on a store the setup tools made for it.
class SetupToolsTest : public testing::TestWithParam<SqlDialect::Engine>
{
protected:
    explicit SetupToolsTest(SetupToolsStore::Tools tools = SetupToolsStore::Tools::Both)
        : m_tools(tools)
    {
    }
    void SetUp() override
    {
        SetupToolsStore::Made made = SetupToolsStore::create(GetParam(), m_tools);
        if (!made.skipped.isEmpty())
            GTEST_SKIP() << made.skipped.toStdString();
        ASSERT_TRUE(made.store) << made.failed.toStdString();
        m_store = std::move(made.store);
    }
    void TearDown() override { m_store.reset(); }

    SetupToolsStore &store() const { return *m_store; }
    QSqlDatabase db() const { return m_store->db(); }

private:
    SetupToolsStore::Tools m_tools;
    std::unique_ptr<SetupToolsStore> m_store;
};
