#pragma once

#include <QString>
#include <QStringList>

namespace text {

// Splits at every occurrence of the separator (case-sensitive) and drops empty parts, so a
// connection text with an empty part has fewer parts than expected and is refused by its reader.
// An empty separator leaves the text whole.
QStringList SplitStr(const QString &text, const QString &separator);

} // namespace text
