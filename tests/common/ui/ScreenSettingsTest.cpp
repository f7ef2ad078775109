/*
 * Tests ScreenSettings loading and the functions that apply it to widgets. Files are written with
 * SSetFile into a temporary folder and read back with ScreenSettings::load. The apply tests build
 * labels as children of one screen widget, apply a LabelStyle and compare position, visibility,
 * colour and font with the label's designed values. versionLabelText is checked against a file
 * whose modification time is set by hand.
 */
#include "SSetFile.h"

#include "common/ui/ScreenSettings.h"
#include "tests/support/Printers.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QSqlDatabase>
#include <QTemporaryDir>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

// Arguments follow LabelStyle's order: isXS, top, left, then colour, font and size, which default
// to empty.
LabelStyle style(const QString &isXS, const QString &top, const QString &left, const QString &color = {},
                 const QString &font = {}, const QString &size = {})
{
    return {isXS, top, left, color, font, size};
}

class ScreenSettingsTest : public testing::Test
{
protected:
    // Labels are children of screen, so any left over are deleted with the fixture; adjustSize
    // gives the width that the version label's placement adds to.
    QLabel *label(const char *name, const QString &text, QPoint at)
    {
        auto *l = new QLabel(text, &screen);
        l->setObjectName(QString::fromLatin1(name));
        l->move(at);
        l->adjustSize();
        return l;
    }

    QTemporaryDir dir;
    QWidget screen;
};

TEST_F(ScreenSettingsTest, AMissingFileOrTableCustomisesNothing)
{
    EXPECT_TRUE(ScreenSettings::load(dir.path()).isEmpty());

    // The file exists but has only an unrelated table, so load finds neither pictures nor label
    // rows.
    SSetFile(dir.path()).write({}, {}, false);
    const ScreenSettings settings = ScreenSettings::load(dir.path());
    EXPECT_TRUE(settings.isEmpty());
    EXPECT_FALSE(settings.leftMenuTop().has_value());

    // A file with the expected name but not SQLite content, in its own folder, must also load as
    // empty.
    QFile junk(QDir(dir.path()).filePath("other/SSet.DLL"));
    QDir(dir.path()).mkdir("other");
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write("Standard Jet DB, not for us");
    junk.close();
    EXPECT_TRUE(ScreenSettings::load(QDir(dir.path()).filePath("other")).isEmpty());

    for (const QString &name : QSqlDatabase::connectionNames())
        EXPECT_FALSE(name.startsWith("ScreenSettings")) << "the file's connection is closed after reading";
}

TEST_F(ScreenSettingsTest, ReadsPicturesAndLabelRows)
{
    // The login picture's blob is empty; the left menu row carries "Luna" in its colour column,
    // which theme() reads.
    SSetFile(dir.path()).write({{ScreenSettings::MainPicture, jpegOf(Qt::red)},
                                {ScreenSettings::LoginPicture, QByteArray()}},
                               {{ScreenSettings::ProgramName, "显示", "30", "40", "红色", "SimHei", "18"},
                                {ScreenSettings::LeftMenu, "", "200", "", "Luna", "", ""}});
    const ScreenSettings settings = ScreenSettings::load(dir.path());

    const QImage main = settings.picture(ScreenSettings::MainPicture);
    ASSERT_FALSE(main.isNull());
    EXPECT_EQ(main.size(), QSize(8, 6));
    EXPECT_TRUE(settings.picture(ScreenSettings::LoginPicture).isNull()) << "an empty blob leaves the picture";

    const auto row = settings.label(ScreenSettings::ProgramName);
    ASSERT_TRUE(row.has_value());
    EXPECT_EQ(row->top, QStringLiteral("30"));
    EXPECT_EQ(row->fontName, QStringLiteral("SimHei"));
    EXPECT_FALSE(settings.label(ScreenSettings::Developer).has_value());
    // leftMenuTop comes from the left menu row's top text, "200" here.
    EXPECT_EQ(settings.leftMenuTop(), std::optional<int>(200));
    EXPECT_EQ(settings.theme(), QStringLiteral("Luna"));
}

TEST_F(ScreenSettingsTest, LeftMenuTopNeedsANumber)
{
    struct Case
    {
        QString top;
        std::optional<int> expected;
    };
    // Only text that reads as a number counts: "0" gives 0, while "" and "abc" give no value.
    const QList<Case> cases = {{"200", 200}, {"0", 0}, {"", std::nullopt}, {"abc", std::nullopt}};
    for (const Case &c : cases) {
        ScreenSettings settings;
        settings.setLabel(ScreenSettings::LeftMenu, style("", c.top, ""));
        EXPECT_EQ(settings.leftMenuTop(), c.expected) << c.top.toStdString();
    }
}

TEST_F(ScreenSettingsTest, AppliesALabelStyle)
{
    struct Case
    {
        const char *what;
        LabelStyle style;
        bool visible;
        QPoint at;
        QColor color; // invalid: as designed
        QString family; // empty: as designed
        int pointSize;  // 0: as designed
    };
    // Case "only top": top "55" moves the label from (10,20) to (10,55), and left "0" keeps x at
    // 10, as zero does elsewhere; "hidden" rows leave position, colour and font as designed.
    const QList<Case> cases = {
        {"all applied", style("显示", "120", "300", "蓝色", "SimHei", "20"), true, {300, 120}, Qt::blue, "SimHei", 20},
        {"zero and empty keep the design", style("显示", "0", "", "", "", "0"), true, {10, 20}, {}, {}, 0},
        {"only top", style("显示", "55", "0", "白色"), true, {10, 55}, Qt::white, {}, 0},
        {"no number keeps the design", style("显示", "x", "1a", "黑色", "", "big"), true, {10, 20}, Qt::black, {}, 0},
        {"unknown colour", style("显示", "", "", "绿色"), true, {10, 20}, {}, {}, 0},
        {"red", style("显示", "", "", "红色"), true, {10, 20}, Qt::red, {}, 0},
        {"hidden changes nothing else", style("隐藏", "99", "99", "红色", "SimHei", "30"), false, {10, 20}, {}, {}, 0},
        {"empty is hidden", style("", "99", "99"), false, {10, 20}, {}, {}, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        QLabel *l = label("Label5", "Vantory 零售管理系统", {10, 20});
        l->show();
        // The designed colour and font are captured before applying so cases with an invalid
        // colour, empty family or zero size can compare against them.
        const QColor designedColor = l->palette().color(QPalette::WindowText);
        const QFont designedFont = l->font();
        applyLabelStyle(l, c.style);
        EXPECT_EQ(l->isVisibleTo(&screen), c.visible);
        EXPECT_EQ(l->pos(), c.at);
        EXPECT_EQ(l->palette().color(QPalette::WindowText), c.color.isValid() ? c.color : designedColor);
        EXPECT_EQ(l->font().family(), c.family.isEmpty() ? designedFont.family() : c.family);
        EXPECT_EQ(l->font().pointSize(), c.pointSize ? c.pointSize : designedFont.pointSize());
        // Each case gets a fresh label, so one case's style never carries into the next.
        delete l;
    }
}

TEST_F(ScreenSettingsTest, TheVersionLabelFollowsTheCreditLine)
{
    struct Case
    {
        const char *what;
        LabelStyle style;
        bool visible;
        bool follows; // else the version label keeps its left
        int top;
    };
    // Case "moved sideways": the credit goes to (100,500) and the version to (100 + credit width +
    // 20, 500); with left empty or "0" the version keeps x 600 and only top moves it.
    const QList<Case> cases = {
        {"moved sideways", style("显示", "500", "100", "白色"), true, true, 500},
        {"left kept", style("显示", "480", ""), true, false, 480},
        {"left zero kept", style("显示", "", "0"), true, false, 20},
        {"hidden", style("不显示", "500", "100"), false, false, 20},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        QLabel *credit = label("Label3", "程序开发：Vantory 开发组", {10, 20});
        QLabel *version = label("Label4", "版本：202401021304", {600, 20});
        credit->show();
        version->show();
        applyDeveloperStyle(credit, version, c.style);
        EXPECT_EQ(credit->isVisibleTo(&screen), c.visible);
        EXPECT_EQ(version->isVisibleTo(&screen), c.visible);
        EXPECT_EQ(version->y(), c.top);
        EXPECT_EQ(version->x(), c.follows ? credit->x() + credit->width() + 20 : 600);
        if (c.follows) {
            EXPECT_EQ(credit->x(), 100);
        }
        // In every case the version label ends with the credit label's text colour.
        EXPECT_EQ(version->palette().color(QPalette::WindowText), credit->palette().color(QPalette::WindowText));
        delete credit;
        delete version;
    }
}

TEST_F(ScreenSettingsTest, AppliesTheFileToTheBackOfficeScreens)
{
    // The file holds one row per screen label plus a row named for no label; the checks below look
    // only at the labelled widgets.
    SSetFile(dir.path()).write({{ScreenSettings::MainPicture, jpegOf(Qt::blue)},
                                {ScreenSettings::LoginPicture, QByteArray()}},
                               {{ScreenSettings::ProgramName, "显示", "30", "40", "红色", "", ""},
                                {ScreenSettings::LoginProgramName, "不显示", "", "", "", "", ""},
                                {ScreenSettings::Developer, "显示", "520", "200", "", "", ""},
                                {"其它", "显示", "1", "1", "", "", ""}});
    BackOfficeScreen labels;
    labels.programName = label("Label5", "Vantory", {10, 10});
    labels.credit = label("Label3", "程序开发：甲", {10, 500});
    labels.version = label("Label4", "版本：000000000000", {400, 500});
    labels.loginProgramName = label("Label2", "Vantory", {10, 10});
    labels.mainPicture = label("Image6", "", {0, 0});
    labels.loginPicture = label("Image1", "", {0, 0});
    // The login picture starts with a 4×4 pixmap that the empty blob must leave in place.
    const QPixmap designed(4, 4);
    labels.loginPicture->setPixmap(designed);
    // Showing the screen makes isVisible meaningful: children of a window that was never shown
    // report not visible anyway.
    screen.show();

    applyBackOfficeScreen(ScreenSettings::load(dir.path()), labels);

    EXPECT_EQ(labels.programName->pos(), QPoint(40, 30));
    EXPECT_EQ(labels.programName->palette().color(QPalette::WindowText), QColor(Qt::red));
    EXPECT_FALSE(labels.loginProgramName->isVisible());
    EXPECT_EQ(labels.credit->pos(), QPoint(200, 520));
    // The Developer row's top 520 and left 200 put the credit at (200,520) and the version 20
    // pixels past its right edge.
    EXPECT_EQ(labels.version->pos(), QPoint(200 + labels.credit->width() + 20, 520));
    EXPECT_EQ(labels.mainPicture->pixmap().size(), QSize(8, 6));
    EXPECT_EQ(labels.loginPicture->pixmap().size(), QSize(4, 4)) << "an empty picture keeps the design";
}

TEST(VersionLabelText, TheProgramFilesLastChange)
{
    QTemporaryDir dir;
    const QString path = QDir(dir.path()).filePath("vantory");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("x");
    ASSERT_TRUE(file.flush()); // a later flush would stamp the file again
    ASSERT_TRUE(file.setFileTime(QDateTime(QDate(2024, 1, 2), QTime(13, 4, 59)), QFileDevice::FileModificationTime));
    file.close();

    struct Case
    {
        QString path;
        QString text;
    };
    // The text is the modification time as yyyyMMddHHmm: 2024-01-02 13:04:59 gives 202401021304,
    // the seconds dropped; a missing file, a folder or an empty path give twelve zeros.
    const QList<Case> cases = {
        {path, "版本：202401021304"},
        {QDir(dir.path()).filePath("missing"), "版本：000000000000"},
        {dir.path(), "版本：000000000000"}, // a folder is no program file
        {"", "版本：000000000000"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(versionLabelText(c.path), c.text) << c.path.toStdString();
}

} // namespace
