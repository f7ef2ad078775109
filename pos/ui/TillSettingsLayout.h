#pragma once

#include "common/settings/SettingsLayout.h"

#include <QList>

// Where each setting sits in the till's settings window: six tabs, controls in tab order.
namespace TillSettingsLayout {

const QList<SettingsLayout::Tab> &tabs();

} // namespace TillSettingsLayout
