#pragma once

#include <QSqlDatabase>

// The groups of data the initialisation empties (ChuSH): group '0' (every document, the stock and
// the shifts) always, and the master and card data the user may choose to keep. A group already
// there is kept as the shop left it.
namespace InitialisationGroupsSeeds {

void seed(QSqlDatabase db);

} // namespace InitialisationGroupsSeeds
