#pragma once

#include <QSqlDatabase>

// The module rights the rights editor offers (ModuleMsg): the back office's functions, named by
// their actions' captions, and the till's, named "前台:" + function. A name already there is kept.
namespace ModuleRightsSeeds {

void seed(QSqlDatabase db);

} // namespace ModuleRightsSeeds
