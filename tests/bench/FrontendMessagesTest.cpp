/*
 * Checks FrontendMessages against hand-built PostgreSQL client-to-server byte streams. Fed in
 * pieces of 1, 2, 3 or 7 bytes, or all at once, it must count the same 'Q' queries and 'S' syncs,
 * return from each feed the count found in that piece, and not report the stream lost. A stream
 * with an impossible length must set lost() and count no round trips.
 */
#include "FrontendMessages.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// Big-endian 32-bit, the byte order the protocol uses for lengths and codes.
std::string int32(std::uint32_t v)
{
    return {char(v >> 24), char(v >> 16), char(v >> 8), char(v)};
}

// Messages without a type byte: the length counts its own 4 bytes and the 4-byte code, giving 8 +
// body.
std::string untyped(std::uint32_t code, const std::string &body = {})
{
    return int32(std::uint32_t(8 + body.size())) + int32(code) + body;
}

// The length counts its own 4 bytes but not the type byte.
std::string typed(char type, const std::string &body = {})
{
    return type + int32(std::uint32_t(4 + body.size())) + body;
}

const std::string Startup = untyped(196608, std::string("user\0postgres\0database\0shop\0\0", 29));
const std::string SslRequest = untyped(80877103);
const std::string GssRequest = untyped(80877104);

// The simple query, a prepared statement's Parse/Sync, its Bind/Describe/Execute/Sync twice, and a
// transaction's BEGIN and COMMIT as libpq sends them.
std::string session()
{
    const std::string q = typed('Q', std::string("begin\0", 6));
    // Parse followed by Sync, counted as one sync.
    const std::string parse = typed('P', std::string("s1\0select $1\0\0\0", 16)) + typed('S');
    // Bind, Describe, Execute and Sync, which adds one sync per run.
    const std::string run = typed('B', std::string(20, 'b')) + typed('D', std::string("P\0", 2)) + typed('E', std::string(5, '\0')) + typed('S');
    // 3 queries (select 1, begin, commit) and 3 syncs (one after Parse, one per run). Parse, Bind,
    // Describe, Execute and the closing X count nothing.
    return typed('Q', std::string("select 1\0", 9)) + parse + run + run + q + typed('Q', std::string("commit\0", 7)) + typed('X');
}

struct Case
{
    const char *name;
    std::string stream;
    std::uint64_t queries, syncs;
};

} // namespace

TEST(FrontendMessages, CountsQueriesAndSyncsWhateverThePiecesTheBytesComeIn)
{
    const std::vector<Case> cases = {
        {"startup only", Startup, 0, 0},
        {"session", Startup + session(), 3, 3},
        {"after an SSL request", SslRequest + Startup + session(), 3, 3},
        {"after a GSS and an SSL request", GssRequest + SslRequest + Startup + session(), 3, 3},
        // A password message is typed but is not a round trip of the program's work.
        {"password then query", Startup + typed('p', std::string("secret\0", 7)) + typed('Q', std::string("x\0", 2)), 1, 0},
        // A 'Q' or 'S' inside a body is data, not a message.
        {"letters inside bodies", Startup + typed('Q', std::string("select 'QSQS'\0", 14)) + typed('P', "SSSSQQQQ"), 1, 0},
    };
    for (const Case &c : cases) {
        // Small pieces split the length fields and bodies across feed calls. The last size feeds
        // the whole stream at once.
        for (std::size_t piece : {std::size_t(1), std::size_t(2), std::size_t(3), std::size_t(7), c.stream.size()}) {
            FrontendMessages messages;
            std::uint64_t returned = 0;
            for (std::size_t at = 0; at < c.stream.size(); at += piece)
                returned += messages.feed(c.stream.data() + at, std::min(piece, c.stream.size() - at));
            EXPECT_EQ(messages.queries(), c.queries) << c.name << " in pieces of " << piece;
            EXPECT_EQ(messages.syncs(), c.syncs) << c.name << " in pieces of " << piece;
            EXPECT_EQ(returned, c.queries + c.syncs) << c.name << " in pieces of " << piece;
            EXPECT_FALSE(messages.lost()) << c.name;
        }
    }
}

TEST(FrontendMessages, StopsCountingOnAStreamThatMakesNoSense)
{
    FrontendMessages messages;
    // A length of 2 is below the 4 bytes the length field itself takes. The valid query after it
    // is not counted either.
    const std::string broken = Startup + std::string("Q\0\0\0\2", 5) + typed('Q', "x");
    messages.feed(broken.data(), broken.size());
    EXPECT_TRUE(messages.lost());
    EXPECT_EQ(messages.roundTrips(), 0u);
}
