/*
 * Hashes and verifies passwords in libsodium's Argon2id string format, initializing libsodium on
 * first use. Both paths copy the password into a buffer that is zeroed when it goes out of scope.
 * A process-wide flag lets tests pick the minimum cost. A failed initialization or hash gives an
 * empty text, which verifyPassword rejects.
 */
#include "common/text/PasswordHash.h"

#include <QByteArray>

#include <sodium.h>

#include <algorithm>
#include <atomic>

namespace text {
namespace {

// Read on each hash, so a change affects only hashes made afterwards; verification takes its cost
// from the hash text.
std::atomic<bool> cheapCost = false;

bool ensureSodium()
{
    // A function-local static runs sodium_init once, even when first callers race.
    static const bool ready = sodium_init() >= 0;
    return ready;
}

// Wipes the password's bytes when they are no longer needed.
class SecretBytes
{
public:
    explicit SecretBytes(const QString &text) : m_bytes(text.toUtf8()) {}
    ~SecretBytes() { sodium_memzero(m_bytes.data(), size_t(m_bytes.size())); }
    SecretBytes(const SecretBytes &) = delete;
    SecretBytes &operator=(const SecretBytes &) = delete;

    const char *data() const { return m_bytes.constData(); }
    unsigned long long size() const { return static_cast<unsigned long long>(m_bytes.size()); }

private:
    QByteArray m_bytes;
};

} // namespace

QString hashPassword(const QString &password)
{
    if (!ensureSodium())
        return {};
    const bool cheap = cheapCost.load();
    const unsigned long long ops = cheap ? crypto_pwhash_OPSLIMIT_MIN : crypto_pwhash_OPSLIMIT_INTERACTIVE;
    const size_t mem = cheap ? crypto_pwhash_MEMLIMIT_MIN : crypto_pwhash_MEMLIMIT_INTERACTIVE;

    const SecretBytes secret(password);
    char out[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str_alg(out, secret.data(), secret.size(), ops, mem, crypto_pwhash_ALG_ARGON2ID13) != 0)
        return {};
    return QString::fromLatin1(out);
}

bool verifyPassword(const QString &hash, const QString &password)
{
    if (hash.isEmpty() || !ensureSodium())
        return false;
    const QByteArray hashBytes = hash.toLatin1();
    // libsodium reads the hash as a text of at most STRBYTES bytes, terminator included.
    if (hashBytes.size() >= qsizetype(crypto_pwhash_STRBYTES))
        return false;
    char stored[crypto_pwhash_STRBYTES] = {};
    // The zero-filled array keeps the copy terminated, since the size check leaves at least one
    // byte free.
    std::copy(hashBytes.cbegin(), hashBytes.cend(), stored);
    const SecretBytes secret(password);
    return crypto_pwhash_str_verify(stored, secret.data(), secret.size()) == 0;
}

void setPasswordHashCostForTests(bool cheap)
{
    cheapCost.store(cheap);
}

} // namespace text
