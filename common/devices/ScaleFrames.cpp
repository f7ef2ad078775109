/*
 * Decodes the bytes of a counter scale into weights in kilograms, for the two models that forModel
 * picks by the model setting. Each decoder keeps its unfinished input between feed calls:
 * Bs30kaFrames keeps the current frame, and TcsAFrames keeps the unread text. Every frame dropped
 * adds one to m_skipped.
 */
#include "ScaleFrames.h"

#include <QRegularExpression>

namespace {

const Decimal GramsPerKilogram(1000);

bool isLineBreak(char c)
{
    return c == '\r' || c == '\n';
}

qsizetype firstLineBreak(const QByteArray &text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (isLineBreak(text[i]))
            return i;
    }
    return -1;
}

} // namespace

std::unique_ptr<ScaleFrames> ScaleFrames::forModel(const QString &model)
{
    if (model == Bs30ka)
        return std::make_unique<Bs30kaFrames>();
    if (model == TcsA)
        return std::make_unique<TcsAFrames>();
    // Any other model, including an empty setting, gets no decoder.
    return nullptr;
}

QList<Decimal> Bs30kaFrames::feed(const QByteArray &bytes)
{
    QList<Decimal> weights;
    for (const char byte : bytes) {
        if (quint8(byte) == 0xFF) {
            if (!m_frame.isEmpty())
                ++m_skipped; // a frame cut short by the next one
            // An FF byte always starts the frame over, whether or not one was in progress.
            m_frame = QByteArray(1, byte);
            continue;
        }
        if (m_frame.isEmpty())
            continue; // not inside a frame yet
        m_frame.append(byte);
        if (m_frame.size() < FrameSize)
            continue;
        if (const auto weight = decode())
            weights << *weight;
        else
            ++m_skipped;
        m_frame.clear();
    }
    return weights;
}

std::optional<Decimal> Bs30kaFrames::decode() const
{
    std::int64_t grams = 0;
    // Bytes 4, 3 and 2 are read highest first, two digits each. With [4]=01, [3]=23 and [2]=45,
    // grams go 1, 123, 12345, which is 12.345 kg. A half above 9 rejects the frame, and byte 5 is
    // never read.
    for (int at = 4; at >= 2; --at) {
        const quint8 byte = quint8(m_frame[at]);
        const int high = byte >> 4;
        const int low = byte & 0x0F;
        if (high > 9 || low > 9)
            return std::nullopt;
        grams = grams * 100 + high * 10 + low;
    }
    const Decimal weight = Decimal(grams) / GramsPerKilogram;
    // Byte 1 from 0x60 to 0x6F negates the weight; any other value leaves it positive.
    return (quint8(m_frame[1]) >> 4) == 6 ? -weight : weight;
}

QList<Decimal> TcsAFrames::feed(const QByteArray &bytes)
{
    static const QRegularExpression number(QStringLiteral("^ *[-+]? *[0-9]+$"));
    m_text.append(bytes);
    QList<Decimal> weights;
    for (skipLineBreaks(); m_text.size() >= FrameSize; skipLineBreaks()) {
        // A frame may end in a line break, never hold one: one inside shows a frame's tail.
        const qsizetype lineBreak = firstLineBreak(m_text);
        // A break at index 20 or 21 can be the frame's own CR LF ending. A break any earlier means
        // the text before it is a tail, and it is dropped together with the break.
        if (lineBreak >= 0 && lineBreak < FrameSize - 2) {
            ++m_skipped;
            m_text.remove(0, lineBreak + 1);
            continue;
        }
        const QString head = QString::fromLatin1(m_text.left(WeightSize));
        // The pattern needs blanks, an optional sign and digits to fill exactly the first five
        // characters, such as "- 123" or "  500".
        if (!number.match(head).hasMatch()) {
            ++m_skipped;
            // Dropping one character at a time lets a frame that starts later in the buffer be
            // found on a following pass.
            m_text.remove(0, 1);
            continue;
        }
        // Blanks are removed before parsing, so "- 123" becomes -123 grams, which is -0.123 kg.
        weights << *Decimal::parse(QString(head).remove(u' ')) / GramsPerKilogram;
        m_text.remove(0, FrameSize);
    }
    return weights;
}

void TcsAFrames::skipLineBreaks()
{
    qsizetype n = 0;
    while (n < m_text.size() && isLineBreak(m_text[n]))
        ++n;
    m_text.remove(0, n);
}
