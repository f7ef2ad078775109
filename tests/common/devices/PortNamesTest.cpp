/*
 * Tests how PortNames turns a port or file name into a Target, which holds a path, whether it is a
 * device and whether it lies in the configured folder. Port names such as LPTn, COMn and USBn map
 * to default Linux device paths, ignoring case and surrounding blanks, unless the [Ports] section
 * of an ini file maps them elsewhere; that section also names the folder. Other names resolve only
 * to files inside that folder. A mapped entry is accepted only when it points to a character
 * device or a file of the folder, and anything else yields an empty optional.
 */
#include "common/devices/PortNames.h"
#include "common/text/IniFile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

struct DefaultCase
{
    const char *name;
    const char *device;
};

class DefaultDevices : public testing::TestWithParam<DefaultCase>
{
};

TEST_P(DefaultDevices, PortNamesMapToTheirLinuxDevices)
{
    const std::optional<PortNames::Target> target = PortNames().resolve(QString::fromLatin1(GetParam().name));
    ASSERT_TRUE(target.has_value());
    EXPECT_TRUE(target->isDevice);
    EXPECT_EQ(target->path, QString::fromLatin1(GetParam().device));
}

// Port numbers start at 1 and device numbers at 0: LPT1 gives /dev/lp0, COM3 gives /dev/ttyS2 and
// USB2 gives /dev/usb/lp1, while leading zeros as in USB001 are ignored.
INSTANTIATE_TEST_SUITE_P(Ports, DefaultDevices,
                         testing::Values(DefaultCase{"LPT1", "/dev/lp0"}, DefaultCase{"lpt2", "/dev/lp1"},
                                         DefaultCase{"COM1", "/dev/ttyS0"}, DefaultCase{"com3", "/dev/ttyS2"},
                                         DefaultCase{"USB001", "/dev/usb/lp0"}, DefaultCase{"USB2", "/dev/usb/lp1"},
                                         DefaultCase{" LPT1 ", "/dev/lp0"}));

TEST(PortNames, SystemIniMapsPortsAndNamesTheFolder)
{
    QTemporaryDir dir;
    QFile file(dir.filePath("System.ini"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // LPT1 is remapped, USB001 points at lp3, COM2 has no entry and keeps its default, and Folder
    // sets the folder.
    file.write("[Ports]\nLPT1=/dev/usb/lp0\nUSB001=/dev/usb/lp3\nFolder=" + QFile::encodeName(dir.path()) + "\n");
    file.close();
    IniFile ini(file.fileName());
    ASSERT_TRUE(ini.load());

    const PortNames names = PortNames::fromIni(ini);
    EXPECT_EQ(names.resolve("lpt1")->path, "/dev/usb/lp0");
    // USB1 finds the USB001 entry, so leading zeros also do not matter when matching ini keys.
    EXPECT_EQ(names.resolve("USB1")->path, "/dev/usb/lp3");
    EXPECT_EQ(names.resolve("COM2")->path, "/dev/ttyS1");
    EXPECT_EQ(names.folder(), dir.path());
}

class FileNames : public testing::Test
{
protected:
    void SetUp() override
    {
        // ports is the folder and has a subfolder sub; elsewhere is a sibling outside it, the
        // target of paths and links that escape.
        ASSERT_TRUE(QDir(root.path()).mkpath("ports/sub"));
        ASSERT_TRUE(QDir(root.path()).mkpath("elsewhere"));
        folder = root.filePath("ports");
        names.setFolder(folder);
    }

    QTemporaryDir root;
    QString folder;
    PortNames names;
};

TEST_F(FileNames, FilesInsideTheFolderAreAccepted)
{
    // Relative names, one in a subfolder, and an absolute path inside the folder are all accepted
    // as files under the folder's canonical path.
    for (const QString &name : {QStringLiteral("drawer.bin"), QStringLiteral("sub/receipt.txt"),
                                root.filePath("ports/abs.bin")}) {
        const std::optional<PortNames::Target> target = names.resolve(name);
        ASSERT_TRUE(target.has_value()) << name.toStdString();
        EXPECT_FALSE(target->isDevice);
        EXPECT_TRUE(target->path.startsWith(QDir(folder).canonicalPath() + '/')) << target->path.toStdString();
    }
}

TEST_F(FileNames, PathsLeavingTheFolderAreRefused)
{
    // ports/out is a link that leads out of the folder, so out/x.bin is refused even though its
    // text stays inside.
    ASSERT_TRUE(QFile::link(root.filePath("elsewhere"), root.filePath("ports/out")));
    // A missing subfolder, an empty name and .. are refused as well.
    for (const QString &name : {QStringLiteral("../elsewhere/x.bin"), QStringLiteral("sub/../../x.bin"),
                                root.filePath("elsewhere/x.bin"), QStringLiteral("/etc/passwd"),
                                QStringLiteral("out/x.bin"), QStringLiteral("missing/x.bin"), QStringLiteral(""),
                                QStringLiteral("..")})
        EXPECT_FALSE(names.resolve(name).has_value()) << name.toStdString();
}

// A [Ports] entry writes wherever it points: only to a character device (also through a link,
// as /dev/serial/by-id names them; or where one is not plugged in yet) or to a file of the folder,
// never over any other file.
TEST_F(FileNames, APortIsMappedOnlyToADeviceOrAFileOfTheFolder)
{
    QFile book(root.filePath("elsewhere/book.txt"));
    ASSERT_TRUE(book.open(QIODevice::WriteOnly));
    book.close();
    // tty-by-id links to a character device and is accepted, while book-link points at an ordinary
    // file outside and is refused.
    ASSERT_TRUE(QFile::link("/dev/null", root.filePath("tty-by-id")));
    ASSERT_TRUE(QFile::link(book.fileName(), root.filePath("book-link")));
    ASSERT_TRUE(QFile::link(root.filePath("elsewhere"), root.filePath("ports/out")));
    struct Case
    {
        QString mapped;
        bool accepted;
        bool inFolder;
    };
    // A path through /dev that climbs back out to the book is refused like the book itself. A
    // directory and a nonexistent path outside /dev are refused too, while a missing /dev/usb/lp7
    // is accepted.
    const QList<Case> cases = {
        {"/dev/null", true, false},
        {root.filePath("tty-by-id"), true, false},
        {"/dev/usb/lp7", true, false}, // not plugged in
        {root.filePath("ports/lp0.bin"), true, true},
        {"lp1.bin", true, true},
        {book.fileName(), false, false},
        {root.filePath("book-link"), false, false},
        {root.filePath("elsewhere"), false, false},
        {root.filePath("ports/out/book.txt"), false, false},
        {"/dev/../" + book.fileName(), false, false},
        {"../elsewhere/book.txt", false, false},
        {root.filePath("nothing-here"), false, false},
        {"/etc/passwd", false, false},
        {"", false, false},
    };
    for (const Case &c : cases) {
        names.mapDevice("LPT1", c.mapped);
        const std::optional<PortNames::Target> target = names.resolve("LPT1");
        ASSERT_EQ(target.has_value(), c.accepted) << c.mapped.toStdString();
        if (!target)
            continue;
        // Every accepted mapping counts as a device, even a file of the folder, because a mapped
        // port is opened but never created. inFolder tells the two kinds apart.
        EXPECT_TRUE(target->isDevice) << "a mapped port is never created: " << c.mapped.toStdString();
        EXPECT_EQ(target->inFolder, c.inFolder) << c.mapped.toStdString();
    }
}

// Without setFolder no file name is accepted. LPT0 is refused because port numbers start at 1,
// while LPT3 still resolves to its default device.
TEST(PortNames, WithoutAFolderOnlyPortsAreAccepted)
{
    PortNames names;
    EXPECT_FALSE(names.resolve("drawer.bin").has_value());
    EXPECT_FALSE(names.resolve("LPT0").has_value());
    EXPECT_TRUE(names.resolve("LPT3").has_value());
}

} // namespace
