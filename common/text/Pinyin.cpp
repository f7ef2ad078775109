#include "Pinyin.h"

#include "Gbk.h"

namespace text {

namespace {

struct InitialRange
{
    char16_t letter;
    unsigned first;
    unsigned last;
};

constexpr InitialRange Ranges[] = {
    {u'A', 0xB0A1, 0xB0C4}, {u'B', 0xB0C5, 0xB2C0}, {u'C', 0xB2C1, 0xB4ED}, {u'D', 0xB4EE, 0xB6E9},
    {u'E', 0xB6EA, 0xB7A1}, {u'F', 0xB7A2, 0xB8C0}, {u'G', 0xB8C1, 0xB9FD}, {u'H', 0xB9FE, 0xBBF6},
    {u'J', 0xBBF7, 0xBFA5}, {u'K', 0xBFA6, 0xC0AB}, {u'L', 0xC0AC, 0xC2E7}, {u'M', 0xC2E8, 0xC4C2},
    {u'N', 0xC4C3, 0xC5B5}, {u'O', 0xC5B6, 0xC5BD}, {u'P', 0xC5BE, 0xC6D9}, {u'Q', 0xC6DA, 0xC8BA},
    {u'R', 0xC8BB, 0xC8F5}, {u'S', 0xC8F6, 0xCBF9}, {u'T', 0xCBFA, 0xCDD9}, {u'W', 0xCDDA, 0xCEF3},
    {u'X', 0xCEF4, 0xD1B8}, {u'Y', 0xD1B9, 0xD4D0}, {u'Z', 0xD4D1, 0xD7F9},
};

bool isAsciiLetterOrDigit(char32_t c)
{
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

} // namespace

QChar PinyinInitial(const QByteArray &twoBytes)
{
    if (twoBytes.size() < 2)
        return QChar(0);
    const unsigned code = unsigned(uchar(twoBytes[0])) * 256 + uchar(twoBytes[1]);
    for (const InitialRange &range : Ranges) {
        if (code >= range.first && code <= range.last)
            return QChar(range.letter);
    }
    return QChar(0);
}

// Walks the text by characters, not bytes: stepping one byte past a character without an
// initial would read its trail byte as the start of the next one, so a GBK character with
// an ASCII trail byte (們 is 82 44) would leave a stray letter behind.
QString PinyinInitials(const QString &text)
{
    QString initials;
    const QString trimmed = text.trimmed();
    for (qsizetype i = 0; i < trimmed.size();) {
        const qsizetype length = trimmed[i].isHighSurrogate() && i + 1 < trimmed.size() ? 2 : 1;
        const QString character = trimmed.mid(i, length);
        i += length;
        if (length == 1 && isAsciiLetterOrDigit(character[0].unicode())) {
            initials += character;
            continue;
        }
        const QByteArray bytes = toGbk(character);
        const QChar initial = bytes.size() == 2 ? PinyinInitial(bytes) : QChar(0);
        if (!initial.isNull())
            initials += initial;
    }
    return initials;
}

} // namespace text
