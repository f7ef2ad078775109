#pragma once

#include <QSqlDatabase>
#include <QString>

// The rows a workstation needs before the till can sell, made the first time it is set up: a
// warehouse, the workstation's PosMsg row on it and a default client. Rows already there are
// kept as they are.
namespace WorkstationRows {

inline const QString DefaultDepotNo = QStringLiteral("01");
inline const QString DefaultDepotName = QStringLiteral("总仓");
inline const QString DefaultClientNo = QStringLiteral("01");
inline const QString DefaultClientName = QStringLiteral("零售客户");

struct Outcome
{
    QString warehouse;  // the workstation's warehouse
    bool created = false;
};

Outcome ensure(QSqlDatabase db, const QString &posId);

} // namespace WorkstationRows
