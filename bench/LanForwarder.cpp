#include "LanForwarder.h"

#include "FrontendMessages.h"

#include <algorithm>
#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <deque>
#include <fcntl.h>
#include <memory>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
// Waking from a sleep takes a virtual machine's idle processor 50–200 µs, which would add itself to
// the delay twice a round trip (once reading, once writing). Reading, the delay runs from the
// moment the kernel received the data, not from when the forwarder woke to read it; writing, the
// forwarder wakes this long before a piece is due and polls without sleep until it is. It sleeps
// otherwise: a thread that never sleeps takes a processor from the programs it times.
constexpr auto SpinBeforeDue = std::chrono::microseconds(250);

// A piece of data read from one side, due on the other at its deadline; an empty piece marked
// `end` passes on the end of the stream.
struct Piece
{
    Clock::time_point due;
    std::string bytes;
    bool end = false;
    std::size_t sent = 0;
};

struct Direction
{
    int from = -1;
    int to = -1;
    std::deque<Piece> queue;
    bool readEnded = false;
    bool writeEnded = false;
    bool waitsForRoom = false;
};

struct Connection
{
    Direction up;   // client to server
    Direction down; // server to client
    FrontendMessages client;
    bool broken = false;

    bool finished() const { return broken || (up.writeEnded && down.writeEnded); }
};

void noDelay(int socket)
{
    const int on = 1;
    ::setsockopt(socket, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
}

void nonBlocking(int socket)
{
    ::fcntl(socket, F_SETFL, ::fcntl(socket, F_GETFL) | O_NONBLOCK);
}

int connectTo(const std::string &host, std::uint16_t port)
{
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo *found = nullptr;
    if (::getaddrinfo(host.c_str(), std::to_string(port).c_str(), &hints, &found) != 0)
        return -1;
    int socket = -1;
    for (addrinfo *a = found; a && socket < 0; a = a->ai_next) {
        socket = ::socket(a->ai_family, a->ai_socktype | SOCK_CLOEXEC, a->ai_protocol);
        if (socket >= 0 && ::connect(socket, a->ai_addr, a->ai_addrlen) != 0) {
            ::close(socket);
            socket = -1;
        }
    }
    ::freeaddrinfo(found);
    return socket;
}

void timestampArrivals(int socket)
{
    const int on = 1;
    ::setsockopt(socket, SOL_SOCKET, SO_TIMESTAMPNS, &on, sizeof on);
}

// When the data just read reached the socket, by the time the kernel stamped it with. The stamp is
// on the wall clock, so only how long ago it was is taken, and never more than the delay: a wall
// clock set forward in between must not let a piece pass early.
Clock::time_point arrivalOf(msghdr &message, Clock::time_point now, std::chrono::nanoseconds delay)
{
    for (cmsghdr *c = CMSG_FIRSTHDR(&message); c; c = CMSG_NXTHDR(&message, c)) {
        if (c->cmsg_level != SOL_SOCKET || c->cmsg_type != SCM_TIMESTAMPNS)
            continue;
        timespec stamp{};
        std::memcpy(&stamp, CMSG_DATA(c), sizeof stamp);
        const auto arrived = std::chrono::system_clock::time_point(
            std::chrono::duration_cast<std::chrono::system_clock::duration>(std::chrono::seconds(stamp.tv_sec) + std::chrono::nanoseconds(stamp.tv_nsec)));
        const auto ago = std::chrono::system_clock::now() - arrived;
        return now - std::clamp(std::chrono::duration_cast<Clock::duration>(ago), Clock::duration::zero(),
                                std::chrono::duration_cast<Clock::duration>(delay));
    }
    return now;
}

// Reads what is waiting on the direction's source into its queue, due the delay after it arrived;
// the round trips the client begins are counted as they are read.
void readInto(Connection &c, Direction &d, std::chrono::nanoseconds delay, FrontendMessages *counter)
{
    char buffer[64 * 1024];
    alignas(cmsghdr) char control[CMSG_SPACE(sizeof(timespec))];
    iovec into{buffer, sizeof buffer};
    msghdr message{};
    message.msg_iov = &into;
    message.msg_iovlen = 1;
    message.msg_control = control;
    message.msg_controllen = sizeof control;
    const ssize_t n = ::recvmsg(d.from, &message, 0);
    if (n < 0) {
        if (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)
            c.broken = true;
        return;
    }
    const Clock::time_point due = arrivalOf(message, Clock::now(), delay) + delay;
    if (n == 0) {
        d.readEnded = true;
        d.queue.push_back({due, {}, true});
        return;
    }
    if (counter)
        counter->feed(buffer, std::size_t(n));
    d.queue.push_back({due, std::string(buffer, std::size_t(n))});
}

// Passes on what is due, in order, as far as the receiving socket takes it.
void writeDue(Connection &c, Direction &d, Clock::time_point now)
{
    d.waitsForRoom = false;
    while (!d.queue.empty() && d.queue.front().due <= now) {
        Piece &piece = d.queue.front();
        if (piece.end) {
            ::shutdown(d.to, SHUT_WR);
            d.writeEnded = true;
            d.queue.pop_front();
            continue;
        }
        // send, not write: a closed peer is an error here, not a SIGPIPE for the whole program.
        const ssize_t n = ::send(d.to, piece.bytes.data() + piece.sent, piece.bytes.size() - piece.sent, MSG_NOSIGNAL);
        if (n < 0) {
            if (errno == EAGAIN || errno == EWOULDBLOCK)
                d.waitsForRoom = true;
            else if (errno != EINTR)
                c.broken = true;
            return;
        }
        piece.sent += std::size_t(n);
        if (piece.sent < piece.bytes.size()) {
            d.waitsForRoom = true;
            return;
        }
        d.queue.pop_front();
    }
}

} // namespace

LanForwarder::LanForwarder(std::string serverHost, std::uint16_t serverPort, std::chrono::nanoseconds delayEachWay)
    : m_serverHost(std::move(serverHost))
    , m_serverPort(serverPort)
    , m_delay(delayEachWay)
{
}

LanForwarder::~LanForwarder()
{
    stop();
}

bool LanForwarder::start(std::string *error)
{
    if (m_thread.joinable())
        return true;
    const auto fail = [&](const char *what) {
        if (error)
            *error = std::string(what) + ": " + std::strerror(errno);
        if (m_listener >= 0)
            ::close(m_listener);
        if (m_wake >= 0)
            ::close(m_wake);
        m_listener = m_wake = -1;
        return false;
    };
    m_listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (m_listener < 0)
        return fail("socket");
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = 0;
    if (::bind(m_listener, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0)
        return fail("bind");
    if (::listen(m_listener, 64) != 0)
        return fail("listen");
    socklen_t length = sizeof address;
    if (::getsockname(m_listener, reinterpret_cast<sockaddr *>(&address), &length) != 0)
        return fail("getsockname");
    m_port = ntohs(address.sin_port);
    m_wake = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (m_wake < 0)
        return fail("eventfd");
    m_stopping = false;
    m_thread = std::thread([this] { serve(); });
    return true;
}

void LanForwarder::stop()
{
    if (!m_thread.joinable())
        return;
    m_stopping = true;
    const std::uint64_t one = 1;
    [[maybe_unused]] const ssize_t written = ::write(m_wake, &one, sizeof one);
    m_thread.join();
    ::close(m_listener);
    ::close(m_wake);
    m_listener = m_wake = -1;
}

void LanForwarder::serve()
{
    // The kernel may let a sleep run late by its timer slack (50 µs by default): far too coarse for
    // a delay of a few hundred microseconds.
    ::prctl(PR_SET_TIMERSLACK, 1UL, 0UL, 0UL, 0UL);
    std::vector<std::unique_ptr<Connection>> connections;
    std::vector<pollfd> polled;
    while (!m_stopping) {
        polled.clear();
        polled.push_back({m_wake, POLLIN, 0});
        polled.push_back({m_listener, POLLIN, 0});
        Clock::time_point next = Clock::time_point::max();
        for (const auto &c : connections) {
            for (const Direction *d : {&c->up, &c->down}) {
                short events = d->readEnded ? 0 : POLLIN;
                if (d->waitsForRoom)
                    events |= POLLOUT;
                // Each socket appears once per direction it is read from; POLLOUT is asked on the
                // socket written to, as its own entry.
                if (events & POLLIN)
                    polled.push_back({d->from, POLLIN, 0});
                if (events & POLLOUT)
                    polled.push_back({d->to, POLLOUT, 0});
                if (!d->queue.empty() && !d->waitsForRoom)
                    next = std::min(next, d->queue.front().due);
            }
        }
        timespec timeout{};
        timespec *wait = nullptr;
        if (next != Clock::time_point::max()) {
            const auto left = std::max(Clock::duration::zero(), next - Clock::now() - SpinBeforeDue);
            const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(left).count();
            timeout.tv_sec = time_t(ns / 1000000000);
            timeout.tv_nsec = long(ns % 1000000000);
            wait = &timeout;
        }
        if (::ppoll(polled.data(), polled.size(), wait, nullptr) < 0 && errno != EINTR)
            break;
        if (m_stopping)
            break;

        if (polled[1].revents & POLLIN) {
            const int client = ::accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC);
            if (client >= 0) {
                const int server = connectTo(m_serverHost, m_serverPort);
                if (server < 0) {
                    ::close(client);
                } else {
                    noDelay(client);
                    noDelay(server);
                    timestampArrivals(client);
                    timestampArrivals(server);
                    nonBlocking(client);
                    nonBlocking(server);
                    auto c = std::make_unique<Connection>();
                    c->up.from = c->down.to = client;
                    c->up.to = c->down.from = server;
                    connections.push_back(std::move(c));
                    ++m_accepted;
                    ++m_open;
                }
            }
        }
        // Which sockets are readable: the poll entries after the first two, matched by descriptor.
        auto readable = [&](int socket) {
            for (std::size_t i = 2; i < polled.size(); ++i)
                if (polled[i].fd == socket && (polled[i].events & POLLIN) && (polled[i].revents & (POLLIN | POLLHUP | POLLERR)))
                    return true;
            return false;
        };
        for (auto &c : connections) {
            const std::uint64_t queriesBefore = c->client.queries();
            const std::uint64_t syncsBefore = c->client.syncs();
            if (!c->up.readEnded && readable(c->up.from))
                readInto(*c, c->up, m_delay, &c->client);
            if (!c->down.readEnded && readable(c->down.from))
                readInto(*c, c->down, m_delay, nullptr);
            m_queries += c->client.queries() - queriesBefore;
            m_syncs += c->client.syncs() - syncsBefore;
            const Clock::time_point now = Clock::now();
            if (!c->broken)
                writeDue(*c, c->up, now);
            if (!c->broken)
                writeDue(*c, c->down, now);
        }
        for (auto it = connections.begin(); it != connections.end();) {
            if ((*it)->finished()) {
                ::close((*it)->up.from);
                ::close((*it)->up.to);
                --m_open;
                it = connections.erase(it);
            } else {
                ++it;
            }
        }
    }
    for (auto &c : connections) {
        ::close(c->up.from);
        ::close(c->up.to);
        --m_open;
    }
}
