#pragma once

#include <QStringList>

namespace ModuleGroups {

// The module groups the back office offers: its own functions, the membership cards and the till.
const QStringList &ModGroupFilter();

} // namespace ModuleGroups
