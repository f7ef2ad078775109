/*
 * Counts the round trips made to watched database ports by putting the program's own connect, send
 * and close in front of the C library's. watchPort records a port and turns the hooks on. connect
 * gives each socket made to a watched port its own FrontendMessages stream, send feeds that stream
 * and adds what it returns to the shared counter, and close drops the stream. The ports and
 * streams share one mutex; the counter and the switch are atomics.
 */
#include "RoundTrips.h"

#include "FrontendMessages.h"

#include <atomic>
#include <cerrno>
#include <dlfcn.h>
#include <mutex>
#include <netinet/in.h>
#include <set>
#include <sys/socket.h>
#include <unordered_map>

namespace {

// False until the first watchPort, so until then each hook only forwards the call.
std::atomic<bool> watching{false};
std::atomic<std::uint64_t> counted{0};

struct Watch
{
    std::mutex lock;
    std::set<std::uint16_t> ports;
    std::unordered_map<int, FrontendMessages> connections;
};

Watch &watch()
{
    static Watch *w = new Watch; // never destroyed: sockets may close while the program ends
    return *w;
}

std::uint16_t portOf(const sockaddr *address)
{
    // Null, or a family other than IPv4 and IPv6 such as a local socket, gives port 0.
    if (!address)
        return 0;
    if (address->sa_family == AF_INET)
        return ntohs(reinterpret_cast<const sockaddr_in *>(address)->sin_port);
    if (address->sa_family == AF_INET6)
        return ntohs(reinterpret_cast<const sockaddr_in6 *>(address)->sin6_port);
    return 0;
}

template <typename Function>
Function next(const char *name)
{
    // RTLD_NEXT skips this program's own definition and finds the next one, the C library's.
    return reinterpret_cast<Function>(::dlsym(RTLD_NEXT, name));
}

} // namespace

void RoundTrips::watchPort(std::uint16_t port)
{
    std::lock_guard guard(watch().lock);
    watch().ports.insert(port);
    watching = true;
}

std::uint64_t RoundTrips::total()
{
    return counted.load(std::memory_order_relaxed);
}

// The program's own definitions come before the C library's for every library it loads, libpq
// included (the link exports these three names).
extern "C" int connect(int socket, const sockaddr *address, socklen_t length)
{
    static const auto real = next<int (*)(int, const sockaddr *, socklen_t)>("connect");
    const int result = real(socket, address, length);
    // A nonblocking connect fails with EINPROGRESS while it is still being made, so that counts as
    // a connection too. errno is saved and restored because the caller reads it after this
    // returns.
    if (watching.load(std::memory_order_relaxed) && (result == 0 || errno == EINPROGRESS)) {
        const int saved = errno;
        Watch &w = watch();
        std::lock_guard guard(w.lock);
        // A descriptor number comes back after close: a new connection starts a new stream.
        w.connections.erase(socket);
        if (w.ports.count(portOf(address)))
            w.connections.emplace(socket, FrontendMessages());
        errno = saved;
    }
    return result;
}

extern "C" ssize_t send(int socket, const void *data, size_t size, int flags)
{
    static const auto real = next<ssize_t (*)(int, const void *, size_t, int)>("send");
    const ssize_t sent = real(socket, data, size, flags);
    if (sent > 0 && watching.load(std::memory_order_relaxed)) {
        const int saved = errno;
        Watch &w = watch();
        std::lock_guard guard(w.lock);
        const auto it = w.connections.find(socket);
        if (it != w.connections.end())
            counted.fetch_add(it->second.feed(static_cast<const char *>(data), size_t(sent)), std::memory_order_relaxed);
        errno = saved;
    }
    return sent;
}

extern "C" int close(int descriptor)
{
    static const auto real = next<int (*)(int)>("close");
    if (watching.load(std::memory_order_relaxed)) {
        Watch &w = watch();
        std::lock_guard guard(w.lock);
        w.connections.erase(descriptor);
    }
    return real(descriptor);
}
