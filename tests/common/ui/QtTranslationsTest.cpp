/*
 * Checks that ProgramLocale::InstallQtTranslations loads Qt's Chinese translations even when the
 * default locale is US English, so that Qt's standard dialog and message box buttons read Chinese.
 * The test skips itself when the translation file is absent, and at the end it restores the
 * default locale it found.
 */
#include "common/text/ProgramLocale.h"

#include <QDialogButtonBox>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QLocale>
#include <QMessageBox>
#include <QPushButton>
#include <gtest/gtest.h>

namespace {

bool qtChineseInstalled()
{
    // Looks for qtbase_zh_CN.qm in Qt's translations directory.
    return QFileInfo::exists(QLibraryInfo::path(QLibraryInfo::TranslationsPath) + QStringLiteral("/qtbase_zh_CN.qm"));
}

struct ButtonCase
{
    QDialogButtonBox::StandardButton button;
    QString text;
};

const QList<ButtonCase> Buttons = {
    {QDialogButtonBox::Ok, QStringLiteral("确定")},
    {QDialogButtonBox::Cancel, QStringLiteral("取消")},
};

// The machine speaks English (as CI and a freshly installed till do); the program's buttons
// still read Chinese.
TEST(QtTranslationsTest, StandardButtonsReadChineseOnAnEnglishMachine)
{
    if (!qtChineseInstalled())
        GTEST_SKIP() << "Qt's Chinese translations are not installed (Debian package qt6-translations-l10n)";
    const QLocale before;
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    ASSERT_TRUE(ProgramLocale::InstallQtTranslations());
    // A second call must also succeed.
    EXPECT_TRUE(ProgramLocale::InstallQtTranslations()) << "a second call keeps the one translation";

    QDialogButtonBox buttonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    QMessageBox messageBox(QMessageBox::Warning, QStringLiteral("提示"), QStringLiteral("删除记录吗？"),
                           QMessageBox::Ok | QMessageBox::Cancel);
    for (const ButtonCase &c : Buttons) {
        EXPECT_EQ(buttonBox.button(c.button)->text(), c.text);
        // QMessageBox and QDialogButtonBox use the same values for their standard buttons, so the
        // int cast maps Ok to Ok and Cancel to Cancel.
        EXPECT_EQ(messageBox.button(QMessageBox::StandardButton(int(c.button)))->text(), c.text);
    }
    QLocale::setDefault(before);
}

} // namespace
