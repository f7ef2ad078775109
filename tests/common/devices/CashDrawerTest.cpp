/*
 * Tests writeToPort, which writes raw byte lines to a port or file resolved through PortNames, and
 * CashDrawer::open, which sends a fixed kick sequence to such a port when the settings allow it.
 * The RawOutput fixture maps LPT1 to an empty file lp0 in a temporary folder, so what a printer
 * would receive can be read back with contents. The tests cover where a write may go and that an
 * exclusive flock held elsewhere makes the write fail. They also cover which WS_QianXiangGZ and
 * WS_QuDong values let the kick through and that a failed open is shown through the prompt that
 * RecordingPrompt records.
 */
#include "common/devices/CashDrawer.h"
#include "common/devices/PortNames.h"
#include "common/devices/RawPort.h"
#include "common/settings/Settings.h"
#include "tests/support/RecordingPrompt.h"

#include <QFile>
#include <QTemporaryDir>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

namespace {

// Returns <missing> for an unreadable file, so a failed open shows in the assertion message
// instead of matching an empty expectation.
QByteArray contents(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    // ASSERT in a void helper returns only from the helper, so a failed open does not stop the
    // calling test.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// A port mapped to a file of the test's folder plays the printer.
class RawOutput : public testing::Test
{
protected:
    void SetUp() override
    {
        names.setFolder(dir.path());
        names.mapDevice("LPT1", dir.filePath("lp0"));
        // lp0 must exist beforehand, because a mapped device is never created and a write to a
        // missing one fails.
        writeFile(dir.filePath("lp0"), {});
    }

    QTemporaryDir dir;
    PortNames names;
};

TEST_F(RawOutput, LinesAreWrittenAsTheirBytesWithoutBreaks)
{
    const QByteArray withZero("a\0b", 3);
    // The lines are joined exactly as given: the embedded zero is kept, the empty line adds
    // nothing and no break is added, so 5 + 3 + 0 + 2 gives ten bytes.
    ASSERT_TRUE(writeToPort(names, "LPT1", {"first", withZero, "", "\r\n"}));
    EXPECT_EQ(contents(dir.filePath("lp0")), QByteArray("first") + withZero + "\r\n");
}

TEST_F(RawOutput, AFileNameCreatesOrEmptiesTheFileInTheFolder)
{
    // A name that is not a port is a file in the folder. It is created when missing and truncated
    // when present, so xy leaves no tail of the longer old text.
    ASSERT_TRUE(writeToPort(names, "new.bin", {"abc"}));
    EXPECT_EQ(contents(dir.filePath("new.bin")), "abc");
    writeFile(dir.filePath("old.bin"), "a much longer text than what follows");
    ASSERT_TRUE(writeToPort(names, "old.bin", {"xy"}));
    EXPECT_EQ(contents(dir.filePath("old.bin")), "xy");
}

TEST_F(RawOutput, WhatCannotBeOpenedIsAFailure)
{
    names.mapDevice("LPT2", dir.filePath("no-such-device"));
    EXPECT_FALSE(writeToPort(names, "LPT2", {"x"}));
    EXPECT_FALSE(QFile::exists(dir.filePath("no-such-device"))) << "a missing device is never created";
    // A path that leaves the folder and a symbolic link inside it are both refused, even when the
    // link points at a file of the folder.
    EXPECT_FALSE(writeToPort(names, "../outside.bin", {"x"}));
    ASSERT_TRUE(QFile::link(dir.filePath("lp0"), dir.filePath("link.bin")));
    EXPECT_FALSE(writeToPort(names, "link.bin", {"x"}));
}

// A port mapped to a file outside the folder never writes over it; a character device takes the bytes.
TEST_F(RawOutput, OutsideTheFolderOnlyACharacterDeviceIsWritten)
{
    QTemporaryDir elsewhere;
    writeFile(elsewhere.filePath("book.txt"), "the books");
    names.mapDevice("LPT3", elsewhere.filePath("book.txt"));
    EXPECT_FALSE(writeToPort(names, "LPT3", {"x"}));
    EXPECT_EQ(contents(elsewhere.filePath("book.txt")), "the books");
    // /dev/null is a character device, so this write succeeds even though it lies outside the
    // folder.
    names.mapDevice("LPT4", "/dev/null");
    EXPECT_TRUE(writeToPort(names, "LPT4", {"x"}));
    // A mapped file of the folder is never followed through a link.
    ASSERT_TRUE(QFile::link(elsewhere.filePath("book.txt"), dir.filePath("lp5")));
    names.mapDevice("LPT5", dir.filePath("lp5"));
    EXPECT_FALSE(writeToPort(names, "LPT5", {"x"}));
    EXPECT_EQ(contents(elsewhere.filePath("book.txt")), "the books");
}

TEST_F(RawOutput, ASecondWriterAtTheSameMomentIsRefusedAndLeavesTheFirstsBytes)
{
    writeFile(dir.filePath("busy.bin"), "held");
    // Takes an exclusive non-blocking flock through a raw descriptor, as a concurrent writer
    // would. writeToPort must then fail without truncating, so held stays, and succeed once the
    // descriptor is closed and the lock released.
    const int held = ::open(QFile::encodeName(dir.filePath("busy.bin")).constData(), O_WRONLY);
    ASSERT_GE(held, 0);
    ASSERT_EQ(::flock(held, LOCK_EX | LOCK_NB), 0);
    EXPECT_FALSE(writeToPort(names, "busy.bin", {"x"}));
    EXPECT_EQ(contents(dir.filePath("busy.bin")), "held");
    ::close(held);
    EXPECT_TRUE(writeToPort(names, "busy.bin", {"x"}));
}

// One settings combination: the values of the two settings and whether the kick must reach the
// port.
struct DrawerCase
{
    const char16_t *rule;   // WS_QianXiangGZ
    const char16_t *driver; // WS_QuDong
    bool opens;
};

class DrawerSettings : public testing::TestWithParam<DrawerCase>
{
protected:
    QTemporaryDir dir;
    RecordingPrompt prompt;
};

TEST_P(DrawerSettings, TheKickReachesThePortOnlyWhenTheSettingsAllowIt)
{
    Settings settings;
    settings.setText("WS_QianXiangGZ", QString::fromUtf16(GetParam().rule));
    settings.setText("WS_QuDong", QString::fromUtf16(GetParam().driver));
    PortNames names;
    names.setFolder(dir.path());
    names.mapDevice("LPT1", dir.filePath("lp0"));
    writeFile(dir.filePath("lp0"), {});

    CashDrawer::open(settings, names, "LPT1");

    // When allowed, exactly these five bytes arrive; otherwise the file stays empty. No message is
    // shown in either case.
    EXPECT_EQ(contents(dir.filePath("lp0")), GetParam().opens ? QByteArray::fromHex("1b70003ce1") : QByteArray());
    EXPECT_TRUE(prompt.messages.isEmpty());
}

// The kick goes out only when the rule is 启用 and the driver is empty or 打印机驱动. Any other rule,
// including an empty one, or any other driver value stops it.
INSTANTIATE_TEST_SUITE_P(Settings, DrawerSettings,
                         testing::Values(DrawerCase{u"启用", u"", true}, DrawerCase{u"启用", u"打印机驱动", true},
                                         DrawerCase{u"不启用", u"", false}, DrawerCase{u"", u"", false},
                                         DrawerCase{u"启用", u"钱箱驱动", false}, DrawerCase{u"启用", u"other", false}));

TEST(CashDrawer, APortThatCannotBeOpenedIsReported)
{
    QTemporaryDir dir;
    RecordingPrompt prompt;
    Settings settings;
    settings.setText("WS_QianXiangGZ", QStringLiteral("启用"));
    PortNames names;
    // No folder is set, so both the port mapped to a missing file and the plain file name fail,
    // and each failed open shows the same message once.
    names.mapDevice("LPT1", dir.filePath("missing"));

    CashDrawer::open(settings, names, "LPT1");
    CashDrawer::open(settings, names, "not-in-any-folder.bin");

    EXPECT_EQ(prompt.texts(), QStringList({QStringLiteral("钱箱打开失败！"), QStringLiteral("钱箱打开失败！")}));
}

TEST(CashDrawer, AFileNamedAsThePortKeepsExactlyTheFiveBytes)
{
    QTemporaryDir dir;
    RecordingPrompt prompt;
    Settings settings;
    settings.setText("WS_QianXiangGZ", QStringLiteral("启用"));
    PortNames names;
    names.setFolder(dir.path());
    // The previous, longer contents are replaced, so only the five kick bytes remain.
    writeFile(dir.filePath("drawer.bin"), "previous contents");

    CashDrawer::open(settings, names, "drawer.bin");

    EXPECT_EQ(contents(dir.filePath("drawer.bin")), QByteArray::fromHex("1b70003ce1"));
    EXPECT_TRUE(prompt.messages.isEmpty());
}

} // namespace
