/*
 * Tests the framers that turn a serial scale's byte stream into weights. Each feed call takes one
 * read and returns the weights of the frames that read completed; it keeps an unfinished frame for
 * the next read and counts discarded frames in skipped. Bs30kaFrames reads six-byte binary frames
 * that begin with FF, and TcsAFrames reads 22-character text frames whose first five characters
 * give the weight. ScaleFrames::forModel returns a framer only for these two models.
 */
#include "common/devices/ScaleFrames.h"

#include <QStringList>
#include <gtest/gtest.h>

namespace {

// The weights the reads give, read by read: "341.2" per weight, "|" between reads.
QString weightsOf(ScaleFrames &frames, const QList<QByteArray> &reads)
{
    // One entry per read, so a read that completes no frame leaves an empty slot: ||341.2 means
    // the weight came only with the third read.
    QStringList perRead;
    for (const QByteArray &read : reads) {
        QStringList weights;
        for (const Decimal &weight : frames.feed(read))
            weights << weight.toString();
        perRead << weights.join(',');
    }
    return perRead.join('|');
}

// The reads fed in order, the expected weightsOf text and how many frames must be reported as
// skipped.
struct Case
{
    const char *name;
    QList<QByteArray> reads;
    const char *weights;
    int skipped;
};

} // namespace

// Bytes before the first FF, whether the tail of an earlier frame or garbage, are dropped without
// counting as skipped. An FF inside a partial frame drops that frame and counts one, as does a
// frame whose digits are not packed decimal.
TEST(ScaleFrames, Bs30kaBinaryFramesSynchroniseOnFF)
{
    const QByteArray frame = QByteArray::fromHex("FF0000123400");
    const QByteArray negative = QByteArray::fromHex("FF6000123400");
    const QByteArray small = QByteArray::fromHex("FF0050000000");
    const Case cases[] = {
        {"one frame", {frame}, "341.2", 0},
        {"negative", {negative}, "-341.2", 0},
        {"grams", {small}, "0.05", 0},
        {"zero", {QByteArray::fromHex("FF0000000000")}, "0", 0},
        {"split over reads", {frame.left(2), frame.mid(2, 3), frame.mid(5)}, "||341.2", 0},
        {"byte by byte", {frame.left(5), frame.mid(5)}, "|341.2", 0},
        {"two frames and a half", {frame + small + frame.left(3), frame.mid(3)}, "341.2,0.05|341.2", 0},
        {"FF restarts a partial frame", {QByteArray::fromHex("FF000012") + small}, "0.05", 1},
        {"opened in the middle of a frame", {QByteArray::fromHex("123400") + small}, "0.05", 0},
        {"garbage before the frame", {QByteArray("\x01\x02garbage") + frame}, "341.2", 0},
        {"no packed decimal", {QByteArray::fromHex("FF000A000000") + frame}, "341.2", 1},
        {"nothing but garbage", {QByteArray("\x12\x34\x56\x78\x00\x00\x00\x00\x00\x00\x00\x00\x00", 13)}, "", 0},
    };
    // A fresh framer per case, so no partial frame or skip count carries over between cases.
    for (const Case &c : cases) {
        Bs30kaFrames frames;
        EXPECT_EQ(weightsOf(frames, c.reads).toStdString(), c.weights) << c.name;
        EXPECT_EQ(frames.skipped(), c.skipped) << c.name;
    }
}

// The five characters read with three decimals: 01234 gives 1.234, 00500 gives 0.5 and -0250 gives
// -0.25. Leading blanks are allowed and a minus makes the weight negative. Twenty-two characters
// complete a frame with or without a line break, 21 give nothing, and a frame without a number is
// skipped.
TEST(ScaleFrames, TcsATextFramesTakeTheirFirstFiveCharacters)
{
    const QByteArray frame = "01234" + QByteArray(15, 'A') + "\r\n"; // 22 characters
    const QByteArray other = "00500" + QByteArray(17, 'B');          // 22, no line break
    const Case cases[] = {
        {"one frame", {frame}, "1.234", 0},
        {"seventeen more characters", {"01234" + QByteArray(17, 'x')}, "1.234", 0},
        {"short of a frame", {frame.left(21)}, "", 0},
        {"split over reads", {frame.left(3), frame.mid(3, 10), frame.mid(13)}, "||1.234", 0},
        {"two frames and a half", {frame + other + frame.left(4), frame.mid(4)}, "1.234,0.5|1.234", 0},
        {"line breaks after the frame", {other + "\r\n" + frame}, "0.5,1.234", 0},
        {"opened in the middle of a frame", {frame.mid(7) + frame}, "1.234", 1},
        {"tail that starts with digits", {"560 00691 x\r\n" + frame}, "1.234", 1},
        {"garbage without line breaks", {"xy" + other}, "0.5", 2},
        {"blanks and a sign", {"  500" + QByteArray(17, ' '), "-0250" + QByteArray(17, ' ')}, "0.5|-0.25", 0},
        {"no number", {"ABCDE" + QByteArray(17, 'C')}, "", 1},
    };
    // Each case gets a new framer, so the skipped count is that case's alone.
    for (const Case &c : cases) {
        TcsAFrames frames;
        EXPECT_EQ(weightsOf(frames, c.reads).toStdString(), c.weights) << c.name;
        EXPECT_EQ(frames.skipped(), c.skipped) << c.name;
    }
}

TEST(ScaleFrames, OnlyTheTwoSerialScalesHaveFrames)
{
    EXPECT_NE(dynamic_cast<Bs30kaFrames *>(ScaleFrames::forModel(ScaleFrames::Bs30ka).get()), nullptr);
    EXPECT_NE(dynamic_cast<TcsAFrames *>(ScaleFrames::forModel(ScaleFrames::TcsA).get()), nullptr);
    // Any other model name, including an empty one, gets no framer.
    for (const QString &model : {QStringLiteral("无"), QStringLiteral("大华TM-A条码秤"), QString()})
        EXPECT_EQ(ScaleFrames::forModel(model), nullptr) << model.toStdString();
}
