#include "common/text/IniFile.h"

#include "common/text/Gbk.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

class IniFileTest : public testing::Test
{
protected:
    QString path() const { return dir.filePath(QStringLiteral("System.ini")); }

    void write(const QByteArray &bytes) const
    {
        QFile file(path());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    QByteArray read() const
    {
        QFile file(path());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    QTemporaryDir dir;
};

TEST_F(IniFileTest, WindowsGbkFileKeepsEveryUntouchedLine)
{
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
    write(text::toGbk(original));

    IniFile ini(path());
    ASSERT_TRUE(ini.load());
    EXPECT_EQ(ini.value("SysSet", "Caption"), QStringLiteral("收银台"));
    ini.setValue("SysSet", "PosID", "102");
    ASSERT_TRUE(ini.save());

    QString expected = original;
    expected.replace(QStringLiteral("PosID = 101"), QStringLiteral("PosID = 102"));
    EXPECT_EQ(read(), text::toGbk(expected));

    IniFile again(path());
    ASSERT_TRUE(again.load());
    EXPECT_EQ(again.value("SysSet", "PosID"), "102");
    EXPECT_EQ(again.value("ServerName", "OutConStr"), QStringLiteral("Provider=SQLOLEDB.1;Data Source=地磅"));
}

TEST_F(IniFileTest, NamesCompareWithoutCaseAndValuesStayRaw)
{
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
        EXPECT_EQ(ini.contains(c.section, c.key), c.present) << c.section << "/" << c.key;
        EXPECT_EQ(ini.value(c.section, c.key, "dflt"), QString::fromLatin1(c.value)) << c.section << "/" << c.key;
    }
}

TEST_F(IniFileTest, NewKeysJoinTheirSectionAndNewSectionsGoLast)
{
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
    IniFile ini(path());
    ASSERT_TRUE(ini.load());
    EXPECT_FALSE(ini.contains("ServerName", "ConStr"));
    EXPECT_EQ(ini.value("ServerName", "ConStr", "none"), "none");

    ini.setValue("SysSet", "Caption", QStringLiteral("收银台"));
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

} // namespace
