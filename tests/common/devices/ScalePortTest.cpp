/*
 * Tests ScalePort against a pseudo-terminal that stands in for the scale: SetUp opens a pty and
 * maps COM3 onto its slave path through PortNames, and each test writes frames into the master
 * side and then waits on port.weight() or weightChanged. Every test opens through a Config with
 * the fields model, port, baud, data bits, parity and stop bits. The port's user messages are read
 * back through prompt.texts(). The cases cover weights that arrive in pieces, settings that open
 * or are refused, the pure LineSettings mapping, and a hang-up during a read.
 */
#include "common/devices/PortNames.h"
#include "common/devices/ScalePort.h"
#include "tests/support/RecordingPrompt.h"

#include <QSignalSpy>
#include <QTest>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <pty.h>
#include <unistd.h>

namespace {

// A pseudo-terminal plays the scale: the port opens its slave side as it would open a serial
// device, and the test writes the scale's bytes into its master side.
class ScalePortTest : public testing::Test
{
protected:
    // openpty fills name with the slave's path, and mapping COM3 to it lets every config that
    // names COM3 reach this terminal; a failed ASSERT here stops the test before its body runs.
    void SetUp() override
    {
        // Zeroed so that name is a terminated string even before openpty writes into it.
        char name[256] = {};
        ASSERT_EQ(openpty(&master, &slave, name, nullptr, nullptr), 0);
        slavePath = QString::fromLocal8Bit(name);
        names.mapDevice(QStringLiteral("COM3"), slavePath);
    }
    // The port is closed before the descriptors under it; master is -1 once a test has closed it
    // itself, and skipping it then avoids closing it twice.
    void TearDown() override
    {
        port.close();
        if (master >= 0)
            ::close(master);
        ::close(slave);
    }

    // 9600 baud, 8 data bits, no parity, 1 stop bit on COM3, with only the model varying between
    // tests.
    static ScalePort::Config config(const QString &model)
    {
        return {model, QStringLiteral("COM3"), QStringLiteral("9600"), QStringLiteral("8"), QStringLiteral("None"),
                QStringLiteral("1")};
    }

    void send(const QByteArray &bytes)
    {
        // Anything short of the full count fails the test, so a frame is never half sent without
        // notice; the ASSERT only returns from this helper.
        ASSERT_EQ(::write(master, bytes.constData(), size_t(bytes.size())), bytes.size());
    }

    bool weightBecomes(const QString &weight)
    {
        // qWaitFor keeps the event loop running so the port's reads are delivered, and gives false
        // after 5000 ms if the weight never matches.
        return QTest::qWaitFor([&] { return port.weight() == weight; }, 5000);
    }

    // -1 means closed, which TearDown relies on.
    int master = -1;
    int slave = -1;
    QString slavePath;
    PortNames names;
    RecordingPrompt prompt;
    ScalePort port;
};

} // namespace

TEST_F(ScalePortTest, Bs30kaWeightsArriveThroughThePort)
{
    ASSERT_TRUE(port.open(config(ScaleFrames::Bs30ka), names)) << prompt.texts().join('|').toStdString();
    EXPECT_EQ(port.weight(), ScalePort::NoWeight);
    // The spy is made after open, so it counts only the changes that the frames below cause.
    QSignalSpy changed(&port, &ScalePort::weightChanged);
    // Opened in the middle of a frame, then a frame split over two writes.
    send(QByteArray::fromHex("3400FF0000"));
    // The pause gives the port time to read the partial bytes; the weight stays NoWeight because
    // no whole frame has arrived.
    QTest::qWait(50);
    EXPECT_EQ(port.weight(), ScalePort::NoWeight);
    send(QByteArray::fromHex("123400"));
    EXPECT_TRUE(weightBecomes("341.2"));
    // A bad frame is skipped and the port stays open; the same weight again is no change.
    send(QByteArray::fromHex("FF000A000000FF0000123400FF6000123400"));
    // changed ending at 2 is the first 341.2 plus this value, which shows the repeated weight
    // emitted nothing, and skipped() counts the one bad frame.
    EXPECT_TRUE(weightBecomes("-341.2"));
    EXPECT_TRUE(port.isOpen());
    EXPECT_EQ(changed.size(), 2);
    EXPECT_EQ(port.frames()->skipped(), 1);
    EXPECT_TRUE(prompt.messages.isEmpty()) << prompt.texts().join('|').toStdString();
}

TEST_F(ScalePortTest, TcsATextFramesArriveThroughThePort)
{
    ASSERT_TRUE(port.open(config(ScaleFrames::TcsA), names)) << prompt.texts().join('|').toStdString();
    // The frame starts in this write and ends in the next one, and the short line before it gives
    // no weight.
    send("x 00\r\n01234");
    send(QByteArray(15, 'A') + "\r\n");
    EXPECT_TRUE(weightBecomes("1.234"));
    send("00500" + QByteArray(15, 'A') + "\r\n");
    // Leading zeros and trailing zeros drop out of the text, so 00500 reads as 0.5.
    EXPECT_TRUE(weightBecomes("0.5"));
    EXPECT_TRUE(prompt.messages.isEmpty()) << prompt.texts().join('|').toStdString();
}

TEST_F(ScalePortTest, ThePortIsSetUpFromTheSettingsOrTold)
{
    struct Case
    {
        const char *name;
        ScalePort::Config config;
        bool opens;
        QString message;
    };
    const QString bs = ScaleFrames::Bs30ka;
    const QString failed = ScalePort::ConnectFailedMessage;
    // An empty message expects no prompt at all, which includes the two model cases that fail to
    // open without one; the "defaults" case opens with every line field empty.
    const Case cases[] = {
        {"defaults", {bs, "COM3", "", "", "", ""}, true, {}},
        // A pseudo-terminal takes eight bits without parity or with odd or mark parity only.
        {"odd parity, two stop bits", {bs, "COM3", "2400", "8", "Odd", "2"}, true, {}},
        {"mark parity", {bs, "COM3", "600", "8", "Mark", "1"}, true, {}},
        {"one and a half stop bits", {bs, "COM3", "9600", "8", "None", "1.5"}, false, ScalePort::OneAndHalfStopBitsMessage},
        {"baud no number", {bs, "COM3", "fast", "8", "None", "1"}, false, failed},
        {"data bits", {bs, "COM3", "9600", "9", "None", "1"}, false, failed},
        {"parity", {bs, "COM3", "9600", "8", "Sometimes", "1"}, false, failed},
        {"a port that is not there", {bs, "COM4", "9600", "8", "None", "1"}, false, failed},
        {"not a port", {bs, "scale.txt", "9600", "8", "None", "1"}, false, failed},
        {"no scale", {"无", "COM3", "9600", "8", "None", "1"}, false, {}},
        {"label scale", {"大华TM-A条码秤", "COM3", "9600", "8", "None", "1"}, false, {}},
    };
    // COM4 maps to a path that does not exist, so its open fails like any port that can't be
    // reached.
    names.mapDevice(QStringLiteral("COM4"), slavePath + QStringLiteral("-gone"));
    for (const Case &c : cases) {
        // Cleared on each pass so that every case is checked against its own messages only; the
        // same port object is opened again and again.
        prompt.messages.clear();
        EXPECT_EQ(port.open(c.config, names), c.opens) << c.name;
        EXPECT_EQ(port.isOpen(), c.opens) << c.name;
        EXPECT_EQ(prompt.texts(), c.message.isEmpty() ? QStringList() : QStringList{c.message}) << c.name;
    }
    // Opening again closes first: the port is open once, on the new settings.
    ASSERT_TRUE(port.open(config(ScaleFrames::TcsA), names));
    // A Bs30ka frame read after this second open shows that the later model is the one in effect.
    ASSERT_TRUE(port.open(config(ScaleFrames::Bs30ka), names));
    send(QByteArray::fromHex("FF0000123400"));
    EXPECT_TRUE(weightBecomes("341.2"));
}

// lineSettings maps text to serial settings: empty fields become 9600, Data8, NoParity and
// OneStop, and an empty stop-bits field alone gives OneStop, while 1.5 stop bits, 9 data bits,
// baud 0 and the lowercase parity "n" give nullopt.
TEST(ScaleLineSettings, TheSettingsGiveTheLine)
{
    using Line = ScalePort::LineSettings;
    struct Case
    {
        ScalePort::Config config;
        std::optional<Line> line;
    };
    const Case cases[] = {
        {{"", "", "", "", "", ""}, Line{9600, QSerialPort::Data8, QSerialPort::NoParity, QSerialPort::OneStop}},
        {{"", "", "2400", "7", "Even", "2"}, Line{2400, QSerialPort::Data7, QSerialPort::EvenParity, QSerialPort::TwoStop}},
        {{"", "", "600", "5", "Odd", "1"}, Line{600, QSerialPort::Data5, QSerialPort::OddParity, QSerialPort::OneStop}},
        {{"", "", "1200", "6", "Mark", ""}, Line{1200, QSerialPort::Data6, QSerialPort::MarkParity, QSerialPort::OneStop}},
        {{"", "", "4800", "8", "Space", "2"}, Line{4800, QSerialPort::Data8, QSerialPort::SpaceParity, QSerialPort::TwoStop}},
        {{"", "", "9600", "8", "None", "1.5"}, std::nullopt},
        {{"", "", "9600", "9", "None", "1"}, std::nullopt},
        {{"", "", "0", "8", "None", "1"}, std::nullopt},
        {{"", "", "9600", "8", "n", "1"}, std::nullopt},
    };
    // The four fields are printed so that a failing row can be told apart.
    for (const Case &c : cases)
        EXPECT_EQ(ScalePort::lineSettings(c.config), c.line) << c.config.baud.toStdString() << " " << c.config.dataBits.toStdString()
                                                             << " " << c.config.parity.toStdString() << " " << c.config.stopBits.toStdString();
}

TEST_F(ScalePortTest, APortThatFailsWhileReadingIsClosedAndTold)
{
    ASSERT_TRUE(port.open(config(ScaleFrames::Bs30ka), names));
    send(QByteArray::fromHex("FF0000123400"));
    ASSERT_TRUE(weightBecomes("341.2"));
    // The scale goes away: the terminal hangs up.
    ::close(master);
    master = -1;
    // The port closes itself, shows ReadFailedMessage exactly once and keeps the last weight it
    // read.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !port.isOpen(); }, 5000));
    EXPECT_EQ(prompt.texts(), QStringList{ScalePort::ReadFailedMessage});
    EXPECT_EQ(port.weight(), "341.2");
}
