#pragma once

#include <cstdint>

// The round trips this program makes to its PostgreSQL server, counted in the program itself from
// the bytes its connections put on the wire: every 'Q' (a simple query: BEGIN, COMMIT, a statement
// without values) and every 'S' (the Sync closing a prepared statement's Parse/Bind/Execute) that
// libpq sends over a connection made to a watched port (see FrontendMessages).
//
// The benchmark programs take the socket calls connect, send and close (RoundTrips.cpp) and pass
// them straight on to the C library, reading the head of each message sent on a watched
// connection: a few nanoseconds a call beside the tens of microseconds of a loopback round trip,
// so the timings stay as they were.
namespace RoundTrips {

// Connections made to this TCP port from now on are counted.
void watchPort(std::uint16_t port);
// The round trips counted so far, over all watched connections.
std::uint64_t total();

} // namespace RoundTrips
