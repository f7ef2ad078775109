#pragma once

#include <cstddef>
#include <cstdint>

// Reads what a PostgreSQL client sends, as it goes on the wire, and counts the messages that each
// cost the client one wait for the server: 'Q' (a simple query: BEGIN, COMMIT, a statement run
// without values) and 'S' (the Sync that ends Parse/Bind/Describe/Execute of a prepared statement).
// Only the message heads are read; bodies are skipped, so counting costs next to nothing.
//
// A connection opens with untyped packets (length, then a request code): SSLRequest or
// GSSENCRequest may come first, then the startup packet; after it every message is a type byte and
// a length. Bytes may arrive in any pieces.
class FrontendMessages
{
public:
    // The round trips ('Q' and 'S') that begin in these bytes.
    std::uint64_t feed(const char *data, std::size_t size);

    std::uint64_t queries() const { return m_queries; }
    std::uint64_t syncs() const { return m_syncs; }
    std::uint64_t roundTrips() const { return m_queries + m_syncs; }
    // True once the stream stops making sense (a length shorter than its own field): nothing after
    // that is counted.
    bool lost() const { return m_lost; }

private:
    std::size_t headSize() const { return m_typed ? 5 : 8; }
    std::uint64_t endOfHead();

    bool m_typed = false;
    bool m_lost = false;
    unsigned char m_head[8] = {};
    std::size_t m_have = 0;
    std::uint64_t m_skip = 0;
    std::uint64_t m_queries = 0;
    std::uint64_t m_syncs = 0;
};
