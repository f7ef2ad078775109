/*
 * Tests IniFile, which loads a file of sections and keys into memory, answers lookups with names
 * compared without case, and on save rewrites only the values that were set. It keeps everything
 * else byte for byte: the encoding (GBK or UTF-8 with its mark), the line ends, comments, blank
 * lines and lines with no '='. A missing file loads as empty and is saved as UTF-8. Directories,
 * pipes, devices and files over 1 MiB fail to load. A saved file always gets mode 0600. Each test
 * calls load before value or setValue, and save after setValue, on System.ini in its own temporary
 * directory.
 */
#include "common/text/IniFile.h"

#include "common/text/Gbk.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <chrono>
#include <future>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

namespace {

class IniFileTest : public testing::Test
{
protected:
    // The temporary directory is removed with the fixture, so each test starts with no System.ini;
    // MissingFileLoadsEmptyAndSavesUtf8 relies on this.
    QString path() const { return dir.filePath(QStringLiteral("System.ini")); }

    void write(const QByteArray &bytes) const
    {
        QFile file(path());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // Opening with WriteOnly truncates the file, so each case in a loop replaces the last
        // case's bytes completely.
        file.write(bytes);
    }

    QByteArray read() const
    {
        QFile file(path());
        // A file that cannot be opened reads as an empty array.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    QTemporaryDir dir;
};

TEST_F(IniFileTest, WindowsGbkFileKeepsEveryUntouchedLine)
{
    // All lines end in CRLF, and they mix a comment, a value that holds '=' and ';', spaces round
    // '=', a blank line and a line with no '='. Every one of them must survive the save unchanged.
    const QString original = QStringLiteral(
        "; 门店配置\r\n"
        "[ServerName]\r\n"
        "ConStr=00300730\r\n"
        "OutConStr = Provider=SQLOLEDB.1;Data Source=地磅\r\n"
        "\r\n"
        "garbage line\r\n"
        "[SysSet]\r\n"
        "PosID = 101\r\n"
        "Caption=收银台\r\n");
    // The file is stored as GBK bytes, so the Chinese value read back at the next check proves
    // that load decoded GBK.
    write(text::toGbk(original));

    IniFile ini(path());
    ASSERT_TRUE(ini.load());
    EXPECT_EQ(ini.value("SysSet", "Caption"), QStringLiteral("收银台"));
    ini.setValue("SysSet", "PosID", "102");
    ASSERT_TRUE(ini.save());

    // Only the digits of the value change; the spaces round '=' stay as they were.
    QString expected = original;
    expected.replace(QStringLiteral("PosID = 101"), QStringLiteral("PosID = 102"));
    EXPECT_EQ(read(), text::toGbk(expected));

    IniFile again(path());
    ASSERT_TRUE(again.load());
    EXPECT_EQ(again.value("SysSet", "PosID"), "102");
    // The value is everything after the first '=', so the later '=' and ';' belong to it.
    EXPECT_EQ(again.value("ServerName", "OutConStr"), QStringLiteral("Provider=SQLOLEDB.1;Data Source=地磅"));
}

TEST_F(IniFileTest, NamesCompareWithoutCaseAndValuesStayRaw)
{
    // The spaces round " a;b,c=d  " are trimmed. Empty= is present with an empty value. ConStr
    // appears in two sections.
    write("[ServerName]\nConStr =  a;b,c=d  \nEmpty=\n[Other]\nConStr=other\n");
    IniFile ini(path());
    ASSERT_TRUE(ini.load());

    struct Case { const char *section; const char *key; bool present; const char *value; };
    const Case cases[] = {
        {"ServerName", "ConStr", true, "a;b,c=d"},
        {"SERVERNAME", "constr", true, "a;b,c=d"},
        {"servername", "Empty", true, ""},
        {"other", "CONSTR", true, "other"},
        {"ServerName", "Missing", false, "dflt"},
        {"Missing", "ConStr", false, "dflt"},
    };
    for (const Case &c : cases) {
        // contains tells a key with an empty value (Empty: true, value "") from a missing key
        // (false, where value gives the default "dflt").
        EXPECT_EQ(ini.contains(c.section, c.key), c.present) << c.section << "/" << c.key;
        EXPECT_EQ(ini.value(c.section, c.key, "dflt"), QString::fromLatin1(c.value)) << c.section << "/" << c.key;
    }
}

TEST_F(IniFileTest, NewKeysJoinTheirSectionAndNewSectionsGoLast)
{
    // z=3 goes after x=1, the last key line of [A], and before "; about B". The new section [C] is
    // appended at the end. The existing key y keeps its own spelling although it was set as "Y",
    // and the value "two;2,=" is written without escaping.
    write("[A]\nx=1\n; about B\n[B]\ny=2\n");
    IniFile ini(path());
    ASSERT_TRUE(ini.load());
    ini.setValue("a", "z", "3");
    ini.setValue("C", "w", "4");
    ini.setValue("b", "Y", "two;2,=");
    ASSERT_TRUE(ini.save());
    EXPECT_EQ(read(), QByteArray("[A]\nx=1\nz=3\n; about B\n[B]\ny=two;2,=\n[C]\nw=4\n"));
}

TEST_F(IniFileTest, MissingFileLoadsEmptyAndSavesUtf8)
{
    // No file exists, yet load succeeds and leaves the file empty.
    IniFile ini(path());
    ASSERT_TRUE(ini.load());
    EXPECT_FALSE(ini.contains("ServerName", "ConStr"));
    EXPECT_EQ(ini.value("ServerName", "ConStr", "none"), "none");

    ini.setValue("SysSet", "Caption", QStringLiteral("收银台"));
    // The line break inside the value is written as a space, so the value stays on one line. A new
    // file gets "\n" line ends and no UTF-8 mark.
    ini.setValue("SysSet", "Note", "one\nline");
    ASSERT_TRUE(ini.save());
    EXPECT_EQ(read(), QStringLiteral("[SysSet]\nCaption=收银台\nNote=one line\n").toUtf8());
}

TEST_F(IniFileTest, UnreadableFileFailsToLoad)
{
    // A folder in place of the file cannot be read as one.
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("System.ini")));
    IniFile ini(path());
    EXPECT_FALSE(ini.load());
}

TEST_F(IniFileTest, ASaveChangesOnlyTheBytesOfTheValuesSet)
{
    struct Case
    {
        const char *what;
        QByteArray before;
        const char *section;
        const char *key;
        const char *value;
        QByteArray after;
    };
    // Case by case: the missing final line end stays missing. GBK bytes that are no character are
    // kept. Trailing blanks after "101" go when the value is replaced, but the tabs round '='
    // stay. The UTF-8 mark is kept, and the new key takes the file's CRLF and goes before the
    // blank line. A last line without a line end gets "\n" before the new key and none after it. A
    // lone CR is not a line end.
    const Case cases[] = {
        {"mixed line ends, no final line end",
         "[ServerName]\r\nConStr = old\n; note\r\n[SysSet]\nPosID=1",
         "SysSet", "posid", "2",
         "[ServerName]\r\nConStr = old\n; note\r\n[SysSet]\nPosID=2"},
        {"GBK with bytes that are no character",
         "; \x81\x20 \xFF\r\n[SysSet]\r\nposid\t=\t101  \r\n\xC3\xFB\xB3\xC6=\xB5\xEA\r\n",
         "SysSet", "PosID", "102",
         "; \x81\x20 \xFF\r\n[SysSet]\r\nposid\t=\t102\r\n\xC3\xFB\xB3\xC6=\xB5\xEA\r\n"},
        {"UTF-8 with its mark, blanks and a new key",
         "\xEF\xBB\xBF[A]  \r\nKey = 1 ; kept\r\n\r\n[B]\r\n",
         "a", "Other", "x",
         "\xEF\xBB\xBF[A]  \r\nKey = 1 ; kept\r\nOther=x\r\n\r\n[B]\r\n"},
        {"new key after a last line without line end",
         "[A]\nx=1",
         "A", "y", "2",
         "[A]\nx=1\ny=2"},
        {"a lone carriage return inside a line",
         "[A]\nnote=a\rb\nx=1\n",
         "A", "x", "2",
         "[A]\nnote=a\rb\nx=2\n"},
    };
    for (const Case &c : cases) {
        write(c.before);
        IniFile ini(path());
        ASSERT_TRUE(ini.load()) << c.what;
        ini.setValue(c.section, c.key, c.value);
        ASSERT_TRUE(ini.save()) << c.what;
        EXPECT_EQ(read(), c.after) << c.what;
    }
}

// System.ini holds the enciphered database password.
TEST_F(IniFileTest, ASavedFileIsReadableAndWritableByItsOwnerOnly)
{
    // -1 means no file exists before the load. Every other entry creates the file with that mode
    // first. In each case the saved file must end up at 0600.
    const int before[] = {-1, 0644, 0666, 0600};
    for (const int mode : before) {
        QFile::remove(path());
        if (mode >= 0) {
            write("[SysSet]\nPosID=1\n");
            ASSERT_EQ(::chmod(QFile::encodeName(path()).constData(), mode_t(mode)), 0);
        }
        IniFile ini(path());
        ASSERT_TRUE(ini.load()) << mode;
        ini.setValue("SysSet", "PosID", "2");
        ASSERT_TRUE(ini.save()) << mode;
        struct stat info {};
        ASSERT_EQ(::stat(QFile::encodeName(path()).constData(), &info), 0);
        // The mask keeps the permission bits together with the set-id and sticky bits, so any
        // extra bit fails the test too.
        EXPECT_EQ(info.st_mode & 07777, 0600u) << std::oct << mode;
    }
}

TEST_F(IniFileTest, RefusesWhatIsNoReasonableIniFile)
{
    const QByteArray fifo = QFile::encodeName(dir.filePath("fifo.ini"));
    ASSERT_EQ(::mkfifo(fifo.constData(), 0600), 0);
    {
        QFile file(dir.filePath("large.ini"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // This file is one byte over the 1 MiB limit; the end of the test shows that exactly 1 MiB
        // loads.
        file.write(QByteArray(1024 * 1024 + 1, ';'));
    }
    ASSERT_TRUE(QDir(dir.path()).mkdir("folder.ini"));

    // /dev/null is a character device, not a regular file. Every entry must fail to load and give
    // a non-empty errorString.
    for (const QString name : {"fifo.ini", "large.ini", "folder.ini", "/dev/null"}) {
        const QString file = name.startsWith(u'/') ? name : dir.filePath(name);
        // load runs on its own thread, so a load blocked on opening the pipe shows as a timeout
        // instead of stopping the test.
        auto loading = std::async(std::launch::async, [file] {
            IniFile ini(file);
            const bool loaded = ini.load();
            return std::make_pair(loaded, ini.errorString());
        });
        // A pipe with no writer would hold the reader for ever; a writer that comes and goes
        // lets a hung reader finish, so the test reports instead of hanging.
        const bool hung = loading.wait_for(std::chrono::seconds(2)) != std::future_status::ready;
        if (hung)
            ::close(::open(fifo.constData(), O_WRONLY | O_NONBLOCK));
        // get waits for the thread; after a hang it returns only once the writer above has opened
        // and closed the pipe.
        const auto [loaded, error] = loading.get();
        EXPECT_FALSE(hung) << name.toStdString();
        EXPECT_FALSE(loaded) << name.toStdString();
        EXPECT_FALSE(error.isEmpty()) << name.toStdString();
    }

    // A file of the limit loads.
    const QByteArray head("[A]\nx=1\n");
    // 8 header bytes plus 1048568 semicolons make exactly 1048576 bytes, so the limit is
    // inclusive.
    write(head + QByteArray(1024 * 1024 - head.size(), ';'));
    IniFile ini(path());
    ASSERT_TRUE(ini.load()) << ini.errorString().toStdString();
    EXPECT_EQ(ini.value("A", "x"), "1");
}

} // namespace
