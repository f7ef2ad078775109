#pragma once

#include <QString>

// The program's own date and time display formats. They hold inside the program only; the
// user's system settings are never changed.
namespace ProgramLocale {

inline const QString DateFormat = QStringLiteral("yyyy-MM-dd");
inline const QString TimeFormat = QStringLiteral("HH:mm:ss");
inline const QString DateTimeFormat = DateFormat + u' ' + TimeFormat;

// Makes Chinese (China) the program's default locale; called once at start-up by both programs.
void SetLocaleFormats();

} // namespace ProgramLocale
