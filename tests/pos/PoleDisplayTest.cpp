/*
 * Checks the LED pole display in two ways: the byte frame produced for each display command, and
 * whether TillPoleDisplay writes those frames to the pseudo-terminal that port name COM1 is mapped
 * to. The fixture stores settings that select the LED model on COM1. Tests set the baud and the
 * model before calling open(). The on/off setting is honoured on each ShowOnPoleDisplay call,
 * without reopening. Warnings are read from RecordingPrompt, which records whether a setting was
 * refused and how often.
 */
#include "SerialLine.h"

#include "pos/core/LedPoleDisplay.h"
#include "pos/core/TillPoleDisplay.h"
#include "pos/core/TillSettings.h"
#include "common/devices/PortNames.h"
#include "common/settings/Settings.h"
#include "tests/support/RecordingPrompt.h"

#include <gtest/gtest.h>

namespace {

// Expected frame for one lamp: an escape sequence carrying the lamp digit, a second fixed escape
// sequence, the value's text, and a closing carriage return.
QByteArray frame(char digit, const char *value)
{
    return QByteArray("\x1bs", 2) + digit + QByteArray("\x1bQA", 3) + value + '\r';
}

class PoleDisplayTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // Every later step writes to this terminal, so without it the test cannot run at all.
        ASSERT_FALSE(line.path().isEmpty()) << "no pseudo-terminal";
        ports.mapDevice("COM1", line.path());
        settings.setText("WS_KeXianGZ", "启用");
        settings.setText("WS_KeXianXH", TillPoleDisplay::LedModel);
        settings.setText("WS_KeXianDuanKou", "COM1");
    }

    SerialLine line;
    PortNames ports;
    Settings settings{TillSettings::definitions()};
    RecordingPrompt prompt;
    // Built from settings, so it must stay declared after settings: members are constructed in
    // declaration order.
    TillPoleDisplay display{settings};
};

} // namespace

TEST(LedPoleDisplay, EachCommandSelectsItsLampThenSendsTheValue)
{
    struct Case { int command; QString value; QByteArray bytes; };
    // The lamp digit follows the command, from Clear at 0 to Change at 4. An empty value still
    // yields a whole frame. The Price case is spelled in hex rather than through frame().
    const Case cases[] = {
        {PoleDisplay::Clear, "0.00", frame('0', "0.00")},
        {PoleDisplay::Price, "12.5", QByteArray::fromHex("1b7331") + QByteArray::fromHex("1b5141") + "12.5" + '\x0d'},
        {PoleDisplay::Total, "-7", frame('2', "-7")},
        {PoleDisplay::Cash, "100", frame('3', "100")},
        {PoleDisplay::Change, "", frame('4', "")},
    };
    for (const Case &c : cases)
        EXPECT_EQ(LedPoleDisplay::frame(c.command, c.value), c.bytes) << c.command;
}

TEST_F(PoleDisplayTest, TheLedDisplayReceivesItsBytesOnTheSerialLine)
{
    display.open(ports);
    ASSERT_TRUE(display.isOpen());
    display.ShowOnPoleDisplay(PoleDisplay::Clear, "0.00");
    display.ShowOnPoleDisplay(PoleDisplay::Price, "12.5");
    display.ShowOnPoleDisplay(PoleDisplay::Change, "7.5");
    // Frames arrive in call order, joined with nothing between them.
    EXPECT_EQ(line.received(), frame('0', "0.00") + frame('1', "12.5") + frame('4', "7.5"));
    EXPECT_TRUE(prompt.messages.isEmpty());
}

TEST_F(PoleDisplayTest, TheBaudOfTheSettingsIsTheLinesSpeed)
{
    struct Case { const char *baud; speed_t speed; };
    // Each pass reopens the display so the new baud is applied. line.speed() reads back the
    // terminal's speed, so "4800" must give B4800.
    const Case cases[] = {
        {"9600", B9600}, {"4800", B4800}, {"2400", B2400}, {"1200", B1200}, {"600", B600}, {"300", B300},
        {"", B2400}, // an empty setting means 2400
    };
    for (const Case &c : cases) {
        settings.setText("WS_BoTeLu", c.baud);
        display.open(ports);
        ASSERT_TRUE(display.isOpen()) << c.baud;
        EXPECT_EQ(line.speed(), c.speed) << c.baud;
        display.close();
    }
    EXPECT_TRUE(prompt.messages.isEmpty());
}

TEST_F(PoleDisplayTest, NothingIsWrittenUnlessTheDisplayIsOnAndOpen)
{
    display.ShowOnPoleDisplay(PoleDisplay::Total, "1"); // never opened
    display.open(ports);
    settings.setText("WS_KeXianGZ", "不启用");
    display.ShowOnPoleDisplay(PoleDisplay::Total, "2"); // the rule is off
    settings.setText("WS_KeXianGZ", "启用");
    display.ShowOnPoleDisplay(PoleDisplay::Total, "3");
    display.close();
    display.ShowOnPoleDisplay(PoleDisplay::Total, "4"); // closed
    // Of the four calls, only the one made while the display is open and switched on reaches the
    // line.
    EXPECT_EQ(line.received(), frame('2', "3"));
    EXPECT_FALSE(display.isOpen());

    // A port that cannot be opened leaves the display dark and the checkout undisturbed.
    ports.mapDevice("COM2", "/nonexistent/tty");
    // COM2 is mapped to a path that does not exist, so open() fails without a prompt, isOpen()
    // stays false, and the later show is dropped.
    settings.setText("WS_KeXianDuanKou", "COM2");
    display.open(ports);
    EXPECT_FALSE(display.isOpen());
    display.ShowOnPoleDisplay(PoleDisplay::Total, "5");
    EXPECT_TRUE(prompt.messages.isEmpty());
}

TEST_F(PoleDisplayTest, ASettingItCannotWorkWithIsSaidOnceAndLeavesItClosed)
{
    struct Case
    {
        const char *model;
        const char *baud;
        QString message;
    };
    const Case cases[] = {
        // The VC110 has no default baud: an empty setting is said, not thrown.
        {"海信VC110客显", "", "客显波特率未设置，客显未打开！"},
        {"海信VC110客显", "9600", "客显型号“海信VC110客显”不可用：本系统不支持该客显的通讯方式。"},
    };
    for (const Case &c : cases) {
        // Cleared for each case, so the count below belongs to this case alone.
        prompt.messages.clear();
        settings.setText("WS_KeXianXH", c.model);
        settings.setText("WS_BoTeLu", c.baud);
        // Three open/show/close rounds still yield one warning, so refusing the setting does not
        // warn again on each opening.
        for (int opening = 0; opening < 3; ++opening) {
            display.open(ports);
            EXPECT_FALSE(display.isOpen());
            display.ShowOnPoleDisplay(PoleDisplay::Price, "1");
            display.close();
        }
        ASSERT_EQ(prompt.messages.size(), 1) << c.baud;
        EXPECT_EQ(prompt.messages[0].text, c.message);
        EXPECT_EQ(prompt.messages[0].kind, "warn");
    }
    EXPECT_EQ(line.received(), QByteArray());
}
