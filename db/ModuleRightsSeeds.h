#pragma once

#include <QSqlDatabase>
#include <QString>

// The module rights the rights editor offers (ModuleMsg): the back office's functions, named by
// their actions' captions, and the till's, named "前台:" + function. A name already there is kept.
namespace ModuleRightsSeeds {

void seed(QSqlDatabase db);

// Every operator whose module rights name `held` is given `granted` too, once: a right split off
// another keeps what the operators who held that one could do.
void grantAlongside(QSqlDatabase db, const QString &held, const QString &granted);

} // namespace ModuleRightsSeeds
