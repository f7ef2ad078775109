#pragma once

#include "common/settings/SettingsLayout.h"

#include <QList>

// Where each setting sits in the back office's settings window.
namespace SettingsWindowLayout {

const QList<SettingsLayout::Tab> &tabs();

} // namespace SettingsWindowLayout
