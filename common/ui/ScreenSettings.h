#pragma once

#include <QByteArray>
#include <QColor>
#include <QHash>
#include <QImage>
#include <QString>
#include <optional>

class QLabel;

// One row of the label table of SSet.DLL, every column as text.
struct LabelStyle
{
    static inline const QString Shown = QStringLiteral("显示");

    QString isXS;
    QString top;
    QString left;
    QString fontColor;
    QString fontName;
    QString fontSize;

    bool shown() const { return isXS == Shown; }
    // Top, left and size count unless empty or "0" (which stand for "as designed"); a text
    // that is no number counts as empty.
    std::optional<int> topValue() const;
    std::optional<int> leftValue() const;
    std::optional<int> pointSize() const;
    // 黑色, 白色, 红色 and 蓝色; any other text keeps the designed colour.
    std::optional<QColor> color() const;
};

// The screen customisation of an installation: SSet.DLL beside the program, an SQLite file
// with the pictures (ImgMsg) and the label styles (HTJMMsg in the back office, QTJMMsg at the
// till). It is optional: a missing file, a missing table or a file that cannot be read
// customises nothing.
class ScreenSettings
{
public:
    static inline const QString FileName = QStringLiteral("SSet.DLL");
    static inline const QString BackOfficeLabels = QStringLiteral("HTJMMsg");
    static inline const QString TillLabels = QStringLiteral("QTJMMsg");

    // Back-office picture and label keys.
    static inline const QString LoginPicture = QStringLiteral("后台登陆界面");
    static inline const QString MainPicture = QStringLiteral("后台主界面");
    static inline const QString ProgramName = QStringLiteral("程序名称");
    static inline const QString Developer = QStringLiteral("程序开发");
    static inline const QString LoginProgramName = QStringLiteral("登陆框程序名称");
    static inline const QString LeftMenu = QStringLiteral("左侧菜单栏");

    // Reads the file in the program folder on a connection of its own, read-only, and closes
    // it again. labelTable is one of the two table names above.
    static ScreenSettings load(const QString &programDir, const QString &labelTable = BackOfficeLabels);

    bool isEmpty() const { return m_pictures.isEmpty() && m_labels.isEmpty(); }
    // The JPEG bytes of a picture; empty when the file gives none (the designed picture stays).
    QByteArray pictureData(const QString &name) const { return m_pictures.value(name); }
    // The decoded picture; a null image when there is none or it cannot be decoded.
    QImage picture(const QString &name) const;
    // A label's row; a repeated key keeps its last row.
    std::optional<LabelStyle> label(const QString &key) const;

    // The row 左侧菜单栏: a non-empty number in Top moves the first section button.
    std::optional<int> leftMenuTop() const;
    // The row 左侧菜单栏 names the theme of the section buttons in its colour column.
    QString theme() const;

    void setPicture(const QString &name, const QByteArray &jpeg);
    void setLabel(const QString &key, const LabelStyle &style) { m_labels.insert(key, style); }

private:
    QHash<QString, QByteArray> m_pictures;
    QHash<QString, LabelStyle> m_labels;
};

// Applies a style to a label placed by hand on its screen: a style not "显示" hides the label
// and changes nothing else. The label then sizes itself to its text, as the designed labels do.
void applyLabelStyle(QLabel *label, const LabelStyle &style);

// The credit line and the version label share one row; the version label follows the credit
// line 20 pixels to its right whenever the row moves it sideways.
void applyDeveloperStyle(QLabel *credit, QLabel *version, const LabelStyle &style);

// The back office's customisable labels; a null label is left out.
struct BackOfficeScreen
{
    QLabel *programName = nullptr;      // main screen, Label5
    QLabel *credit = nullptr;           // main screen, Label3
    QLabel *version = nullptr;          // main screen, Label4
    QLabel *loginProgramName = nullptr; // login window, Label2
    QLabel *mainPicture = nullptr;      // main screen, Image6
    QLabel *loginPicture = nullptr;     // login window, Image1
};
void applyBackOfficeScreen(const ScreenSettings &settings, const BackOfficeScreen &screen);

// "版本：" and the program file's last change in local time as yyyyMMddHHmm. A file that
// cannot be found gives twelve zeros, so the label still has its form.
QString versionLabelText(const QString &executablePath);
