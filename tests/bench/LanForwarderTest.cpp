#include "LanForwarder.h"
#include "RoundTrips.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <arpa/inet.h>
#include <chrono>
#include <functional>
#include <gtest/gtest.h>
#include <libpq-fe.h>
#include <memory>
#include <mutex>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <random>
#include <string>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using namespace std::chrono_literals;

int listenOnLoopback(std::uint16_t *port)
{
    const int s = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof a;
    if (::bind(s, reinterpret_cast<sockaddr *>(&a), sizeof a) != 0 || ::listen(s, 16) != 0
        || ::getsockname(s, reinterpret_cast<sockaddr *>(&a), &length) != 0)
        return -1;
    *port = ntohs(a.sin_port);
    return s;
}

int connectToLoopback(std::uint16_t port)
{
    const int s = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(port);
    if (::connect(s, reinterpret_cast<sockaddr *>(&a), sizeof a) != 0) {
        ::close(s);
        return -1;
    }
    const int on = 1;
    ::setsockopt(s, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    return s;
}

// Reads up to `size` bytes, or until the end of the stream; gives up after a few seconds of silence
// so that a fault fails the test instead of hanging it.
std::string readUpTo(int s, std::size_t size)
{
    std::string got;
    char buffer[65536];
    while (got.size() < size) {
        pollfd p{s, POLLIN, 0};
        if (::poll(&p, 1, 10000) <= 0)
            break;
        const ssize_t n = ::read(s, buffer, std::min(sizeof buffer, size - got.size()));
        if (n <= 0)
            break;
        got.append(buffer, std::size_t(n));
    }
    return got;
}

bool writeAll(int s, const char *data, std::size_t size)
{
    while (size > 0) {
        const ssize_t n = ::send(s, data, size, MSG_NOSIGNAL);
        if (n <= 0)
            return false;
        data += n;
        size -= std::size_t(n);
    }
    return true;
}

// A server that sends back whatever it reads and closes when its client has finished sending.
class EchoServer
{
public:
    EchoServer()
    {
        m_listener = listenOnLoopback(&m_port);
        m_accepting = std::thread([this] {
            for (;;) {
                const int client = ::accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC);
                if (client < 0)
                    return;
                std::lock_guard guard(m_lock);
                m_echoes.emplace_back([client] {
                    char buffer[65536];
                    ssize_t n;
                    while ((n = ::read(client, buffer, sizeof buffer)) > 0)
                        if (!writeAll(client, buffer, std::size_t(n)))
                            break;
                    ::close(client);
                });
            }
        });
    }
    ~EchoServer()
    {
        ::shutdown(m_listener, SHUT_RDWR);
        m_accepting.join();
        ::close(m_listener);
        std::lock_guard guard(m_lock);
        for (std::thread &t : m_echoes)
            t.join();
    }
    std::uint16_t port() const { return m_port; }

private:
    int m_listener = -1;
    std::uint16_t m_port = 0;
    std::thread m_accepting;
    std::mutex m_lock;
    std::vector<std::thread> m_echoes;
};

bool eventually(const std::function<bool()> &condition)
{
    for (int i = 0; i < 500; ++i) {
        if (condition())
            return true;
        std::this_thread::sleep_for(10ms);
    }
    return condition();
}

struct Transfer
{
    const char *name;
    std::size_t bytes;
    std::size_t piece; // the size of each write
};

} // namespace

TEST(LanForwarder, PassesEveryByteInOrderBothWays)
{
    const std::vector<Transfer> transfers = {
        {"one large stream", 16u << 20, 1u << 20},
        {"many small writes", 20000, 4},
        {"odd pieces", 3u << 20, 4093},
    };
    EchoServer echo;
    LanForwarder lan("127.0.0.1", echo.port(), 500us);
    std::string error;
    ASSERT_TRUE(lan.start(&error)) << error;
    std::mt19937 random(7);
    for (const Transfer &t : transfers) {
        std::string sent(t.bytes, '\0');
        for (char &c : sent)
            c = char(random());
        const int s = connectToLoopback(lan.port());
        ASSERT_GE(s, 0) << t.name;
        // Written and read at once, as the echo cannot hold more than the socket buffers.
        std::thread writer([&] {
            for (std::size_t at = 0; at < sent.size(); at += t.piece)
                if (!writeAll(s, sent.data() + at, std::min(t.piece, sent.size() - at)))
                    return;
        });
        const std::string got = readUpTo(s, sent.size());
        writer.join();
        EXPECT_EQ(got.size(), sent.size()) << t.name;
        EXPECT_TRUE(got == sent) << t.name << ": the bytes came back changed or out of order";
        ::close(s);
    }
    EXPECT_TRUE(eventually([&] { return lan.open() == 0; }));
    EXPECT_EQ(lan.accepted(), int(transfers.size()));
}

TEST(LanForwarder, PassesTheEndOfAStreamOnAfterItsData)
{
    EchoServer echo;
    LanForwarder lan("127.0.0.1", echo.port(), 500us);
    ASSERT_TRUE(lan.start());
    const int s = connectToLoopback(lan.port());
    ASSERT_GE(s, 0);
    ASSERT_TRUE(writeAll(s, "last words", 10));
    ::shutdown(s, SHUT_WR);
    // The echo sees the end only after the data, sends the data back and closes: both come through.
    EXPECT_EQ(readUpTo(s, 1000), "last words");
    EXPECT_TRUE(eventually([&] { return lan.open() == 0; }));
    ::close(s);
}

// A piece is held back from when it reached the forwarder, which may wake to read it later: never
// less than the delay each way.
TEST(LanForwarder, HoldsEveryPieceBackAtLeastTheDelayEachWay)
{
    constexpr auto delay = 20ms;
    EchoServer echo;
    LanForwarder lan("127.0.0.1", echo.port(), delay);
    ASSERT_TRUE(lan.start());
    const int s = connectToLoopback(lan.port());
    ASSERT_GE(s, 0);
    for (int trip = 0; trip < 5; ++trip) {
        const auto sent = std::chrono::steady_clock::now();
        ASSERT_TRUE(writeAll(s, "ping", 4));
        ASSERT_EQ(readUpTo(s, 4), "ping");
        EXPECT_GE(std::chrono::steady_clock::now() - sent, 2 * delay) << "round trip " << trip;
    }
    ::close(s);
}

TEST(LanForwarder, StopClosesOpenConnectionsAndTheListener)
{
    EchoServer echo;
    auto lan = std::make_unique<LanForwarder>("127.0.0.1", echo.port(), 500us);
    ASSERT_TRUE(lan->start());
    const std::uint16_t port = lan->port();
    const int a = connectToLoopback(port);
    const int b = connectToLoopback(port);
    ASSERT_TRUE(writeAll(a, "x", 1));
    EXPECT_EQ(readUpTo(a, 1), "x");
    ASSERT_TRUE(eventually([&] { return lan->open() == 2; }));
    lan->stop();
    EXPECT_EQ(lan->open(), 0);
    // The clients see their connections end instead of waiting for ever.
    EXPECT_EQ(readUpTo(a, 1), "");
    EXPECT_EQ(readUpTo(b, 1), "");
    EXPECT_LT(connectToLoopback(port), 0) << "nothing listens after stop";
    lan->stop(); // twice, and the destructor after it, are harmless
    lan.reset();
    ::close(a);
    ::close(b);
}

TEST(LanForwarder, ATargetThatRefusesClosesTheClient)
{
    std::uint16_t freePort = 0;
    const int probe = listenOnLoopback(&freePort);
    ::close(probe);
    LanForwarder lan("127.0.0.1", freePort, 500us);
    ASSERT_TRUE(lan.start());
    const int s = connectToLoopback(lan.port());
    ASSERT_GE(s, 0);
    EXPECT_EQ(readUpTo(s, 1), "");
    ::close(s);
    EXPECT_EQ(lan.open(), 0);
}

class LanForwarderOnServer : public testing::Test
{
protected:
    void SetUp() override
    {
        m_host = qEnvironmentVariable("VANTORY_TEST_PG_HOST").toStdString();
        m_port = qEnvironmentVariableIntValue("VANTORY_TEST_PG_PORT");
        if (m_host.empty() || m_port <= 0)
            GTEST_SKIP() << "no PostgreSQL test server (run under scripts/with-test-postgres.sh)";
        m_lan = std::make_unique<LanForwarder>(m_host, std::uint16_t(m_port), 500us);
        std::string error;
        ASSERT_TRUE(m_lan->start(&error)) << error;
        RoundTrips::watchPort(m_lan->port());
    }

    std::string m_host;
    int m_port = 0;
    std::unique_ptr<LanForwarder> m_lan;
};

// One simple query, one statement prepared and run twice, a transaction's BEGIN and COMMIT: three
// 'Q' and three 'S' on the wire, seen alike by the forwarder and by the program's own counter.
// sslmode=prefer makes libpq ask for SSL first, which the test server declines.
TEST_F(LanForwarderOnServer, CountsTheRoundTripsOfAKnownSequence)
{
    const std::string conninfo = "host=127.0.0.1 port=" + std::to_string(m_lan->port()) + " user=postgres dbname=postgres sslmode=prefer";
    PGconn *conn = PQconnectdb(conninfo.c_str());
    ASSERT_EQ(PQstatus(conn), CONNECTION_OK) << PQerrorMessage(conn);
    const std::uint64_t queries = m_lan->queries(), syncs = m_lan->syncs(), inProgram = RoundTrips::total();

    const auto ok = [](PGresult *r) {
        const bool good = PQresultStatus(r) == PGRES_TUPLES_OK || PQresultStatus(r) == PGRES_COMMAND_OK;
        PQclear(r);
        return good;
    };
    EXPECT_TRUE(ok(PQexec(conn, "select 1")));
    EXPECT_TRUE(ok(PQprepare(conn, "twice", "select $1::int + 1", 1, nullptr)));
    for (const char *value : {"1", "2"}) {
        const char *values[] = {value};
        EXPECT_TRUE(ok(PQexecPrepared(conn, "twice", 1, values, nullptr, nullptr, 0)));
    }
    EXPECT_TRUE(ok(PQexec(conn, "begin")));
    EXPECT_TRUE(ok(PQexec(conn, "commit")));

    // The forwarder counts what it has read; the last message is read before its answer comes back.
    EXPECT_EQ(m_lan->queries() - queries, 3u);
    EXPECT_EQ(m_lan->syncs() - syncs, 3u);
    EXPECT_EQ(RoundTrips::total() - inProgram, 6u);
    PQfinish(conn);
    EXPECT_TRUE(eventually([&] { return m_lan->open() == 0; }));
}

// Qt's driver, loaded as a plugin as in the programs, is counted in the program as on the wire.
TEST_F(LanForwarderOnServer, CountsQtsDriverInTheProgramAsOnTheWire)
{
    const QString name = QStringLiteral("lan_forwarder_test");
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), name);
        db.setHostName(QStringLiteral("127.0.0.1"));
        db.setPort(m_lan->port());
        db.setUserName(QStringLiteral("postgres"));
        db.setDatabaseName(QStringLiteral("postgres"));
        ASSERT_TRUE(db.open());
        const std::uint64_t onWire = m_lan->roundTrips(), inProgram = RoundTrips::total();
        ASSERT_TRUE(db.transaction());
        {
            QSqlQuery q(db);
            ASSERT_TRUE(q.prepare(QStringLiteral("select ? + 1")));
            for (int i = 0; i < 5; ++i) {
                q.addBindValue(i);
                ASSERT_TRUE(q.exec());
            }
            ASSERT_TRUE(q.exec(QStringLiteral("select 2")));
        }
        ASSERT_TRUE(db.commit());
        const std::uint64_t counted = RoundTrips::total() - inProgram;
        EXPECT_EQ(counted, m_lan->roundTrips() - onWire);
        // BEGIN, COMMIT, the prepare, five runs and the plain query; the driver may add its own (it
        // deallocates the prepared statement when the query object runs another).
        EXPECT_GE(counted, 9u);
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
}
