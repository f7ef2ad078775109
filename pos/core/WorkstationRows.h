#pragma once

#include <QSqlDatabase>
#include <QString>

// The rows a workstation needs before the till can sell, made the first time it is set up: the
// store's first warehouse, the workstation's PosMsg row on it, and the walk-in client as the
// default client of till sales (前台收款默认客户) when the store has none (all as FirstRunSettings
// makes them). Rows already there are kept as they are.
namespace WorkstationRows {

struct Outcome
{
    QString warehouse;  // the workstation's warehouse
    bool created = false;
    bool clientMade = false;       // the store had no client
    bool defaultClientSet = false; // the walk-in client became the default client
};

Outcome ensure(QSqlDatabase db, const QString &posId);

} // namespace WorkstationRows
