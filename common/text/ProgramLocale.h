#pragma once

#include <QLocale>
#include <QString>

// The program's language and its own date and time display formats. They hold inside the
// program only; the user's system settings are never changed.
namespace ProgramLocale {

inline const QString DateFormat = QStringLiteral("yyyy-MM-dd");
inline const QString TimeFormat = QStringLiteral("HH:mm:ss");
inline const QString DateTimeFormat = DateFormat + u' ' + TimeFormat;

// Chinese (China): how the program writes dates, times, numbers and sizes.
QLocale locale();

// Makes it the program's default locale; called once at start-up by both programs.
void SetLocaleFormats();

// Installs Qt's own Chinese (China) texts, such as "确定" and "取消" on the standard buttons of
// message boxes; called by both programs right after the application object is made. False when
// Qt's translation files are not installed (Debian package qt6-translations-l10n) or no
// application object exists; Qt's texts then stay English. Installs them once however often called.
bool InstallQtTranslations();

} // namespace ProgramLocale
