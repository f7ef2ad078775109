/*
 * Implements the wire reader declared in the header. feed copies bytes into the head buffer until
 * a whole head is there: 5 bytes once typed, 8 before. endOfHead then reads the head's length,
 * sets how many body bytes feed must skip and counts 'Q' and 'S'. The partial head and the
 * remaining skip persist between calls, so a head or body may be split over any number of pieces.
 */
#include "FrontendMessages.h"

#include <algorithm>

namespace {

constexpr std::uint32_t CancelRequest = 80877102;
constexpr std::uint32_t SslRequest = 80877103;
constexpr std::uint32_t GssEncRequest = 80877104;

std::uint32_t bigEndian(const unsigned char *p)
{
    return std::uint32_t(p[0]) << 24 | std::uint32_t(p[1]) << 16 | std::uint32_t(p[2]) << 8 | std::uint32_t(p[3]);
}

} // namespace

std::uint64_t FrontendMessages::feed(const char *data, std::size_t size)
{
    std::uint64_t found = 0;
    std::size_t at = 0;
    while (at < size && !m_lost) {
        if (m_skip > 0) {
            // A body longer than what is left of this piece takes all of it, and the rest of the
            // skip carries into the next feed.
            const std::size_t step = std::size_t(std::min<std::uint64_t>(m_skip, size - at));
            m_skip -= step;
            at += step;
            continue;
        }
        const std::size_t step = std::min(headSize() - m_have, size - at);
        std::copy(data + at, data + at + step, m_head + m_have);
        m_have += step;
        at += step;
        if (m_have == headSize()) {
            found += endOfHead();
            m_have = 0;
        }
    }
    return found;
}

std::uint64_t FrontendMessages::endOfHead()
{
    if (m_typed) {
        const std::uint32_t length = bigEndian(m_head + 1);
        if (length < 4) {
            m_lost = true;
            return 0;
        }
        // A typed length counts its own four bytes but not the type byte, so a Sync with length 4
        // leaves nothing to skip.
        m_skip = length - 4;
        if (m_head[0] == 'Q') {
            ++m_queries;
            return 1;
        }
        if (m_head[0] == 'S') {
            ++m_syncs;
            return 1;
        }
        return 0;
    }
    const std::uint32_t length = bigEndian(m_head);
    if (length < 8) {
        m_lost = true;
        return 0;
    }
    // An untyped length counts the whole packet, including the eight head bytes just read.
    m_skip = length - 8;
    const std::uint32_t code = bigEndian(m_head + 4);
    // After an encryption request the server answers one byte and the client sends the startup
    // packet, untyped as well; a cancel request is all its connection ever carries.
    if (code != SslRequest && code != GssEncRequest && code != CancelRequest)
        m_typed = true;
    return 0;
}
