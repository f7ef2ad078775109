#pragma once

#include <QString>

class QCoreApplication;

// Where typed and pasted text enters the program. Control characters (NUL among them, which
// cuts a statement short on PostgreSQL) and invisible format characters (the byte-order mark,
// which SQLite drops silently, so a code of nothing but one would pass the empty check; zero-width
// spaces and joiners, direction marks) never get past it.
namespace InputBoundary {

// The text without control and format characters; a multi-line text keeps its line breaks and
// tabs.
QString clean(const QString &text, bool multiLine = false);

// Cleans what the user types or pastes into every line edit, editable combo box and text editor
// of the application, before any window sees it.
void install(QCoreApplication *application);

} // namespace InputBoundary
