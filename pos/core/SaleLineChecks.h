#pragma once

#include "common/db/StatementCache.h"
#include "common/text/Decimal.h"

#include <QSqlDatabase>
#include <QString>
#include <optional>

// The checks a till sale line passes before it is stored. Each gives the refusal to tell, or
// nothing when the line may be stored.
namespace SaleLineChecks {

inline const QString NegativeStockSetting = QStringLiteral("CG_FuKuCun");
inline const QString BelowCostSetting = QStringLiteral("XS_DChengBen");
inline const QString BelowCostMessage = QStringLiteral("售价低于成本，不能出库！");

struct Line
{
    QString goodsCode;
    QString categoryCode; // the line's FMemo: goods of the root "01" are kept in stock
    QString warehouse;
    Decimal quantity;
    std::optional<Decimal> unitPrice; // nothing when the line has no price yet
    std::optional<Decimal> stock;     // the warehouse's stock as read just now; nothing: read it
};

bool isStockGoods(const QString &categoryCode);

// With negative stock refused (empty counts as "开启"), a stock goods line may not ask for more
// than the warehouse holds: "库存不足！当前库存为：" and the stock.
std::optional<QString> stockRefusal(StatementCache &statements, QSqlDatabase db, const QString &negativeStockSetting, const Line &line);

// With "启用", a price below the goods' cost is refused; a line or goods without either is not.
std::optional<QString> belowCostRefusal(StatementCache &statements, QSqlDatabase db, const QString &belowCostSetting, const Line &line);

} // namespace SaleLineChecks
