#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <string>
#include <thread>

// A shop's network between a workstation and its PostgreSQL server, played on one machine: listens
// on 127.0.0.1 (a free port) and passes every connection on to the server, holding each piece of
// data back by the same delay in each direction, so that one round trip costs twice the delay.
// Order is kept per direction, the bytes are passed unchanged, and neither side waits for Nagle
// (TCP_NODELAY on both). The delays are kept by sleeping until each piece's deadline, to the
// microsecond, not on a millisecond timer.
//
// It also reads what the clients send and counts their round trips ('Q' and 'S', see
// FrontendMessages). One thread serves all connections; stop() (or the destructor) closes them.
class LanForwarder
{
public:
    LanForwarder(std::string serverHost, std::uint16_t serverPort, std::chrono::nanoseconds delayEachWay = std::chrono::microseconds(500));
    ~LanForwarder();
    LanForwarder(const LanForwarder &) = delete;
    LanForwarder &operator=(const LanForwarder &) = delete;

    // Listens and starts passing connections on; false with the reason when it cannot listen.
    bool start(std::string *error = nullptr);
    void stop();

    std::uint16_t port() const { return m_port; }
    std::chrono::nanoseconds delay() const { return m_delay; }

    // The clients' round trips over all connections so far.
    std::uint64_t queries() const { return m_queries.load(); }
    std::uint64_t syncs() const { return m_syncs.load(); }
    std::uint64_t roundTrips() const { return queries() + syncs(); }
    // Connections accepted so far, and those still open.
    int accepted() const { return m_accepted.load(); }
    int open() const { return m_open.load(); }

private:
    void serve();

    std::string m_serverHost;
    std::uint16_t m_serverPort;
    std::chrono::nanoseconds m_delay;
    std::uint16_t m_port = 0;
    int m_listener = -1;
    int m_wake = -1;
    std::thread m_thread;
    std::atomic<bool> m_stopping{false};
    std::atomic<std::uint64_t> m_queries{0};
    std::atomic<std::uint64_t> m_syncs{0};
    std::atomic<int> m_accepted{0};
    std::atomic<int> m_open{0};
};
