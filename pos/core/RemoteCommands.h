#pragma once

#include <QSqlDatabase>
#include <QStringList>

// Commands an administrator leaves for the till in DataDictionary (名称 "SQL指令"). Each runs once:
// its row's 名称 becomes "执行成功". The stock rebuild "库存整理" is declined, because emptying
// the stock without rebuilding it would destroy it.
namespace RemoteCommands {

inline const QString Pending = QStringLiteral("SQL指令");
inline const QString Done = QStringLiteral("执行成功");
inline const QString StockRebuild = QStringLiteral("库存整理");

// The commands found, in order; all of them are marked done.
QStringList run(QSqlDatabase db);

} // namespace RemoteCommands
