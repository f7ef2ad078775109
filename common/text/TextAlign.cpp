/*
 * Measures and fits text by its GB18030 byte count. CutToBytes walks the encoded bytes one whole
 * character at a time and stops before the character that would pass the width. AlignText pads a
 * shorter text with blanks and hands a text that fills the width to that cut.
 */
#include "common/text/TextAlign.h"

#include "common/text/Gbk.h"

namespace text {

namespace {

// The length of the GB18030 character that starts at the position.
int characterBytes(const QByteArray &bytes, qsizetype at)
{
    const auto lead = static_cast<unsigned char>(bytes[at]);
    // A byte below 0x81, a 0xFF byte, or a lead byte that is the last byte counts as one byte.
    if (lead < 0x81 || lead == 0xff || at + 1 >= bytes.size())
        return 1;
    const auto second = static_cast<unsigned char>(bytes[at + 1]);
    // A second byte in the digit range marks the four-byte form; any other second byte gives two.
    if (second >= 0x30 && second <= 0x39)
        return 4;
    return 2;
}

} // namespace

int byteWidth(const QString &text)
{
    return int(toGbk(text).size());
}

QString CutToBytes(const QString &text, int width)
{
    const QByteArray bytes = toGbk(text);
    if (bytes.size() <= width)
        return text;
    qsizetype end = 0;
    while (end < bytes.size()) {
        const int next = characterBytes(bytes, end);
        if (end + next > width)
            break;
        end += next;
    }
    return fromGbk(bytes.left(end));
}

QString AlignText(const QString &text, Align mode, int width)
{
    const int length = byteWidth(text);
    if (length >= width)
        return CutToBytes(text, width);
    const int pad = width - length;
    switch (mode) {
    case Align::Right:
        return QString(pad, u' ') + text;
    case Align::Left:
        return text + QString(pad, u' ');
    case Align::Centre:
        break;
    }
    // Example: width 7 and a text of 4 bytes give a padding of 3 and one blank on each side, so 6
    // bytes in all.
    const QString side(pad / 2, u' ');
    return side + text + side;
}

} // namespace text
