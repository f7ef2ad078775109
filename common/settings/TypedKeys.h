#pragma once

#include "SettingDefinitions.h"

#include <QChar>
#include <QString>

namespace TypedKeys {

// The character a backspace key types.
inline constexpr QChar Backspace = QChar(8);

// Whether a control with the filter takes the typed character, given the text it holds.
// Keys that type nothing (arrows, Delete, function keys) never reach the filter.
bool accepts(KeyFilter filter, QChar typed, const QString &text);

} // namespace TypedKeys
