#pragma once

// The databases of the benchmarks, on both engines: an embedded file in a temporary folder, and a
// database of its own on the PostgreSQL server named by VANTORY_TEST_PG_HOST / VANTORY_TEST_PG_PORT
// (`make bench` starts a throwaway one). Every benchmark runs once per engine, its name ending in
// the engine ("BM_OpenGoodsBrowser/sqlite", "BM_OpenGoodsBrowser/postgres"); without a server the
// PostgreSQL runs are skipped with a message.
//
// With VANTORY_BENCH_LAN_DELAY_US set (`make bench` sets 500 on its second pass), the PostgreSQL
// runs reach the server through a LanForwarder holding every piece of data back by that many
// microseconds each way, as a shop's network does, and are named ".../postgres_lan".

#include "common/db/DbError.h"
#include "common/db/Sql.h"
#include "common/db/SqlDialect.h"
#include "common/db/StoreConnection.h"
#include "common/db/TransactionGuard.h"
#include "common/text/PasswordHash.h"
#include "db/StoreSchema.h"
#include "LanForwarder.h"
#include "RoundTrips.h"

#include <QCoreApplication>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QStringList>
#include <QTemporaryDir>
#include <unistd.h>
#include <benchmark/benchmark.h>
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

enum class BenchEngine { Sqlite, Postgres };

// The delay each way of the shop's network the PostgreSQL runs go through, or nothing for loopback.
inline std::optional<std::chrono::microseconds> benchLanDelay()
{
    bool ok = false;
    const int microseconds = qEnvironmentVariableIntValue("VANTORY_BENCH_LAN_DELAY_US", &ok);
    if (!ok || microseconds < 0)
        return std::nullopt;
    return std::chrono::microseconds(microseconds);
}

inline const char *engineName(BenchEngine engine)
{
    if (engine == BenchEngine::Sqlite)
        return "sqlite";
    return benchLanDelay() ? "postgres_lan" : "postgres";
}

// The network of the PostgreSQL runs when there is one, started on first use and running until the
// program ends; nothing, with the reason, when it cannot listen.
inline LanForwarder *benchLan(QString *reason)
{
    static std::unique_ptr<LanForwarder> forwarder;
    static std::string failed;
    const auto delay = benchLanDelay();
    if (!delay)
        return nullptr;
    if (!forwarder && failed.empty()) {
        auto started = std::make_unique<LanForwarder>(qEnvironmentVariable("VANTORY_TEST_PG_HOST").toStdString(),
                                                      std::uint16_t(qEnvironmentVariableIntValue("VANTORY_TEST_PG_PORT")), *delay);
        if (started->start(&failed))
            forwarder = std::move(started);
        else
            failed = "the network forwarder did not start: " + failed;
    }
    if (!forwarder && reason)
        *reason = QString::fromStdString(failed);
    return forwarder.get();
}

// Counts the round trips to the server in a benchmark's timed part and reports them per operation
// as the counter "round_trips" of the PostgreSQL runs. Made right before the timed loop, it counts
// until it goes, except between pause() and resume(): call them beside the state's PauseTiming and
// ResumeTiming, or around the clock of a manually timed benchmark (start it paused then).
class RoundTripCount
{
public:
    enum Start { Counting, Paused };

    RoundTripCount(benchmark::State &state, BenchEngine engine, Start start = Counting)
        : m_state(state)
        , m_engine(engine)
        , m_paused(start == Paused)
        , m_from(RoundTrips::total())
    {
    }
    ~RoundTripCount()
    {
        pause();
        if (m_engine == BenchEngine::Postgres && m_state.iterations() > 0)
            m_state.counters["round_trips"] = benchmark::Counter(double(m_counted), benchmark::Counter::kAvgIterations);
    }
    RoundTripCount(const RoundTripCount &) = delete;
    RoundTripCount &operator=(const RoundTripCount &) = delete;

    void pause()
    {
        if (!m_paused)
            m_counted += RoundTrips::total() - m_from;
        m_paused = true;
    }
    void resume()
    {
        if (m_paused)
            m_from = RoundTrips::total();
        m_paused = false;
    }

private:
    benchmark::State &m_state;
    BenchEngine m_engine;
    bool m_paused;
    std::uint64_t m_from;
    std::uint64_t m_counted = 0;
};

// A new database with the current schema, for a benchmark to fill. Check ok() first: a server that
// is not at hand leaves it closed, with the reason.
class BenchDatabase
{
public:
    BenchDatabase(BenchEngine engine, const QString &stem)
        : m_engine(engine)
        , m_connection(QStringLiteral("bench_%1_%2").arg(stem, QString::fromLatin1(engineName(engine))))
    {
        if (engine == BenchEngine::Sqlite)
            m_ok = StoreConnection::open(m_connection, {"sqlite", "local", "local", "bench.db"}, m_dir.path(), &m_reason, true);
        else
            m_ok = openOnServer(stem);
        if (!m_ok)
            return;
        text::setPasswordHashCostForTests(true);
        StoreSchema::SeedOptions seed;
        seed.adminPasswordHash = text::hashPassword("bench");
        StoreSchema::upgrade(db(), seed);
    }
    ~BenchDatabase()
    {
        QSqlDatabase::database(m_connection, false).close();
        QSqlDatabase::removeDatabase(m_connection);
        if (m_engine == BenchEngine::Postgres && m_ok)
            runOnServer(QStringLiteral("drop database if exists %1 with (force)").arg(m_serverName), nullptr);
    }
    BenchDatabase(const BenchDatabase &) = delete;
    BenchDatabase &operator=(const BenchDatabase &) = delete;

    bool ok() const { return m_ok; }
    std::string reason() const { return m_reason.toStdString(); }
    QSqlDatabase db() const { return QSqlDatabase::database(m_connection, false); }
    BenchEngine engine() const { return m_engine; }

    // After a bulk fill: PostgreSQL's autovacuum would have vacuumed the new rows and gathered the
    // statistics by the time a user opens a list; SQLite gathers none unless asked, so it is left
    // as a shop's file is. Either way the fill is on disk, as a shop's data is long before it
    // opens: the system writing hundreds of megabytes back meanwhile would be timed instead.
    void settle() const
    {
        if (m_engine == BenchEngine::Postgres) {
            Sql::run(db(), QStringLiteral("vacuum analyze"));
            Sql::run(db(), QStringLiteral("checkpoint"));
        }
        ::sync();
    }

private:
    static ConnectionParts serverParts(const QString &database)
    {
        return {qEnvironmentVariable("VANTORY_TEST_PG_HOST") + u':' + qEnvironmentVariable("VANTORY_TEST_PG_PORT"),
                QStringLiteral("postgres"), QStringLiteral("unused"), database};
    }
    static bool runOnServer(const QString &statement, QString *error)
    {
        const QString name = QStringLiteral("bench_admin");
        bool ok = StoreConnection::open(name, serverParts(QStringLiteral("postgres")), QString(), error);
        if (ok) {
            try {
                Sql::run(QSqlDatabase::database(name, false), statement);
            } catch (const std::exception &e) {
                if (error)
                    *error = QString::fromUtf8(e.what());
                ok = false;
            }
            QSqlDatabase::database(name, false).close();
        }
        QSqlDatabase::removeDatabase(name);
        return ok;
    }
    bool openOnServer(const QString &stem)
    {
        if (qEnvironmentVariable("VANTORY_TEST_PG_HOST").isEmpty() || qEnvironmentVariableIntValue("VANTORY_TEST_PG_PORT") <= 0) {
            m_reason = QStringLiteral("skipped: no PostgreSQL server (run under scripts/with-test-postgres.sh, as make bench does)");
            return false;
        }
        m_serverName = QStringLiteral("vantory_bench_%1_%2").arg(stem.toLower()).arg(QCoreApplication::applicationPid());
        runOnServer(QStringLiteral("drop database if exists %1 with (force)").arg(m_serverName), nullptr);
        if (!runOnServer(QStringLiteral("create database ") + m_serverName, &m_reason))
            return false;
        // The benchmark's own connection goes over the shop's network when there is one; making and
        // dropping the database does not need to.
        ConnectionParts parts = serverParts(m_serverName);
        // The round trips are read from the plain protocol; an encrypted one could not be counted.
        parts.options << QStringLiteral("sslmode=disable");
        std::uint16_t port = std::uint16_t(qEnvironmentVariableIntValue("VANTORY_TEST_PG_PORT"));
        if (benchLanDelay()) {
            LanForwarder *lan = benchLan(&m_reason);
            if (!lan)
                return false;
            port = lan->port();
            parts.server = QStringLiteral("127.0.0.1:%1").arg(port);
        }
        RoundTrips::watchPort(port);
        return StoreConnection::open(m_connection, parts, QString(), &m_reason);
    }

    BenchEngine m_engine;
    QString m_connection;
    QString m_serverName;
    QTemporaryDir m_dir;
    QString m_reason;
    bool m_ok = false;
};

// Smaller runs for a quick look: VANTORY_BENCH_SCALE=10 divides every count of a benchmark's data
// by ten.
inline int benchScaled(int count)
{
    return count / std::max(1, qEnvironmentVariableIntValue("VANTORY_BENCH_SCALE"));
}

// Inserts rows many at a time, so that filling a server database takes seconds, not minutes.
// "with n(i) as (...)": the integers 0 to last as a table n, to fill big tables in one statement.
inline QString numberSeries(QSqlDatabase db, int last)
{
    return SqlDialect::of(db).isSqlite()
               ? QStringLiteral("with recursive n(i) as (select 0 union all select i + 1 from n where i < %1) ").arg(last)
               : QStringLiteral("with n(i) as (select generate_series(0, %1)) ").arg(last);
}

inline void insertRows(QSqlDatabase db, const QString &table, const QStringList &columns, const QList<QVariantList> &rows)
{
    constexpr int PerStatement = 500;
    const QString one = u'(' + QStringList(columns.size(), QStringLiteral("?")).join(u',') + u')';
    for (int first = 0; first < rows.size(); first += PerStatement) {
        const int count = std::min<int>(PerStatement, int(rows.size()) - first);
        QVariantList values;
        for (int r = first; r < first + count; ++r)
            values += rows[r];
        Sql::exec(db, QStringLiteral("insert into %1(%2) values ").arg(table, columns.join(u',')) + QStringList(count, one).join(u','),
                  values);
    }
}

// The benchmark's databases, one per engine, made on first use and gone before the program ends.
class BenchDatabases
{
public:
    using Fill = std::function<void(QSqlDatabase)>;

    // The filled database of the engine, or nothing (with the reason given to the state).
    static BenchDatabase *get(benchmark::State &state, BenchEngine engine, const QString &stem, const Fill &fill)
    {
        auto &slot = all()[{stem.toStdString(), engine}];
        if (!slot) {
            slot = std::make_unique<BenchDatabase>(engine, stem);
            if (slot->ok()) {
                TransactionGuard tx(slot->db());
                fill(slot->db());
                tx.commit();
                slot->settle();
            }
        }
        if (!slot->ok()) {
            state.SkipWithError(slot->reason().c_str());
            return nullptr;
        }
        return slot.get();
    }
    static void closeAll() { all().clear(); }

private:
    static std::map<std::pair<std::string, BenchEngine>, std::unique_ptr<BenchDatabase>> &all()
    {
        static std::map<std::pair<std::string, BenchEngine>, std::unique_ptr<BenchDatabase>> databases;
        return databases;
    }
};

// Registers `run` once per engine as "<name>/sqlite" and "<name>/postgres", timed in milliseconds.
inline void onBothEngines(const std::string &name, const std::function<void(benchmark::State &, BenchEngine)> &run)
{
    for (BenchEngine engine : {BenchEngine::Sqlite, BenchEngine::Postgres})
        benchmark::RegisterBenchmark((name + '/' + engineName(engine)).c_str(),
                                     [run, engine](benchmark::State &state) { run(state, engine); })
            ->Unit(benchmark::kMillisecond);
}


// Runs the benchmarks asked for on the command line, for those that need no window.
inline int runDatabaseBenchmarks(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    BenchDatabases::closeAll();
    return 0;
}
