#pragma once

#include "StoreSchema.h"

// The rows a new database needs before the first start: the product row, the first operator,
// the roots of the category trees and the value lists.
namespace BaseSeeds {

inline const QString ProductTitle = QStringLiteral("Vantory 零售管理系统");
inline const QString AdminName = QStringLiteral("管理员");
inline const QString AdminNo = QStringLiteral("00");
inline const QString FullRights = QStringLiteral("完全权限");

void apply(QSqlDatabase db, const StoreSchema::SeedOptions &options);

} // namespace BaseSeeds
