#include "common/text/StringCipher.h"

#include "common/text/Gbk.h"

#include <QRandomGenerator>

namespace text {
namespace {

// Steps through the key bytes, starting over after the last. An empty key leaves the bytes as
// they are; the Windows programs never passed one.
class KeyStream
{
public:
    explicit KeyStream(const QByteArray &key) : m_key(key) {}

    int next()
    {
        if (m_key.isEmpty())
            return 0;
        const int byte = std::uint8_t(m_key.at(m_index));
        m_index = (m_index + 1) % m_key.size();
        return byte;
    }

private:
    const QByteArray &m_key;
    qsizetype m_index = 0;
};

void appendHex(QString &out, int byte)
{
    out += QString::number(byte, 16).toUpper().rightJustified(2, u'0');
}

int hexDigit(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9')
        return u - u'0';
    if (u >= u'A' && u <= u'F')
        return u - u'A' + 10;
    if (u >= u'a' && u <= u'f')
        return u - u'a' + 10;
    return -1;
}

std::optional<int> hexPair(const QString &text, qsizetype index)
{
    const int high = hexDigit(text.at(index));
    const int low = hexDigit(text.at(index + 1));
    if (high < 0 || low < 0)
        return std::nullopt;
    return high * 16 + low;
}

} // namespace

QString encipherBytes(const QByteArray &plain, const QByteArray &key, std::uint8_t seed)
{
    KeyStream keys(key);
    int a = seed;
    QString out;
    out.reserve(2 * (plain.size() + 1));
    appendHex(out, a);
    for (const char b : plain) {
        a = ((a + std::uint8_t(b)) % 255) ^ keys.next();
        appendHex(out, a);
    }
    return out;
}

std::optional<QByteArray> decipherBytes(const QString &cipher, const QByteArray &key)
{
    // At least one pair after the seed, and whole pairs only: a digit left over means the text
    // was cut or added to, and deciphering the rest would hand on a connection text that only
    // looks right.
    if (cipher.size() < 4 || cipher.size() % 2 != 0)
        return std::nullopt;
    std::optional<int> seed = hexPair(cipher, 0);
    if (!seed)
        return std::nullopt;

    KeyStream keys(key);
    int a = *seed;
    QByteArray plain;
    plain.reserve(cipher.size() / 2);
    for (qsizetype i = 2; i < cipher.size(); i += 2) {
        const std::optional<int> v = hexPair(cipher, i);
        if (!v)
            return std::nullopt;
        const int c = *v ^ keys.next();
        plain.append(char(a < c ? c - a : c + 255 - a));
        a = *v;
    }
    return plain;
}

QString EncryptStr(const QString &plain, const QString &key)
{
    const auto seed = std::uint8_t(QRandomGenerator::global()->bounded(256));
    return encipherBytes(toGbk(plain), toGbk(key), seed);
}

std::optional<QString> DecryptStr(const QString &cipher, const QString &key)
{
    const std::optional<QByteArray> bytes = decipherBytes(cipher, toGbk(key));
    if (!bytes)
        return std::nullopt;
    return fromGbk(*bytes);
}

} // namespace text
