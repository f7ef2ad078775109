#pragma once

#include "common/text/Decimal.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <memory>
#include <optional>

// The weights a counter scale on a serial port reports, decoded from the bytes as they arrive.
// A decoder keeps an unfinished frame between reads, so a frame split over several reads is
// decoded once it is whole. A frame that cannot be a weight is skipped and the decoder waits for
// the start of the next one; nothing here throws on the bytes of a scale.
class ScaleFrames
{
public:
    static inline const QString Bs30ka = QStringLiteral("友声计重秤BS-30KA");
    static inline const QString TcsA = QStringLiteral("大华TCS-A系列");

    virtual ~ScaleFrames() = default;

    // The weights (kg) of the frames the bytes complete, in the order they arrived.
    virtual QList<Decimal> feed(const QByteArray &bytes) = 0;
    // Frames dropped since the decoder was made.
    int skipped() const { return m_skipped; }

    // The decoder of a scale model (the setting DZC_XH); nothing for a model without serial frames.
    static std::unique_ptr<ScaleFrames> forModel(const QString &model);

protected:
    int m_skipped = 0;
};

// BS-30KA: binary frames of six bytes starting with FF. The second byte's high half 6 marks a
// negative weight; the fifth, fourth and third bytes are packed decimal digits, highest first, of
// the weight in grams. An FF always starts a new frame; bytes outside a frame (a port opened in
// the middle of one) are dropped.
class Bs30kaFrames : public ScaleFrames
{
public:
    static constexpr int FrameSize = 6;
    QList<Decimal> feed(const QByteArray &bytes) override;

private:
    std::optional<Decimal> decode() const;
    QByteArray m_frame;
};

// TCS-A: text frames of 22 characters whose first five are the weight in grams (leading blanks
// and a sign allowed). Line breaks between frames are passed over; a line break inside the 22
// characters shows the tail of a frame (a port opened in the middle of one), dropped up to it.
// Text that does not start with a number is dropped one character at a time.
class TcsAFrames : public ScaleFrames
{
public:
    static constexpr int FrameSize = 22;
    static constexpr int WeightSize = 5;
    QList<Decimal> feed(const QByteArray &bytes) override;

private:
    void skipLineBreaks();
    QByteArray m_text;
};
