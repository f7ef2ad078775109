#pragma once

#include <QString>

// Edits of an operator's module rights text ("完全权限" or quoted names joined by ",") for the
// report modules. Entries are matched whole, quotes included, so renaming or dropping report
// "A" never touches report "AB".
namespace ReportRights {

// The rights with the entry `from` replaced by `to`; unchanged when the entry is not there.
QString replaceEntry(const QString &rights, const QString &from, const QString &to);
// The rights without the entry; unchanged when it is not there.
QString removeEntry(const QString &rights, const QString &name);

} // namespace ReportRights
