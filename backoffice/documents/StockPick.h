#pragma once

#include "backoffice/masterdata/PickCaller.h"
#include "common/text/Decimal.h"

#include <QString>
#include <optional>

class DataSet;

// The current-stock window as the stock picker of the document pages that take goods out of a
// warehouse or revalue it. A page names itself by one of these context strings while it shows
// the window, and the window hands the chosen stock row to the target registered for it.
namespace NowDepotCallers {
inline const QString Sales = QStringLiteral("销售出库");
inline const QString Transfer = QStringLiteral("仓库调拨");
inline const QString Stocktake = QStringLiteral("仓库盘点");
inline const QString PriceAdjustment = QStringLiteral("存货调价");
inline const QString OtherIssue = QStringLiteral("其它出库");
} // namespace NowDepotCallers

// The stock row chosen, as the pages take it over: the goods item (its cost FJQJ, prices and
// "code(name)") and its stock in the warehouse.
struct PickedStock : PickedGoods
{
    QString warehouse;  // FDepotNo
    QString stockRowId; // ID of the stock row; empty for an item kept without stock
    Decimal quantity;   // FSL
    Decimal unitCost;   // FDJ, the stock row's unit cost
    // The price the sales line starts with; only the sales page is given one.
    std::optional<Decimal> salePrice;

    static PickedStock fromRow(const DataSet &stock);
};

// A page's side of the stock picker.
class StockPickTarget
{
public:
    virtual ~StockPickTarget();
    virtual void pickStock(const PickedStock &stock) = 0;
    // What the sale price of the sales page depends on: the key of the document's client (empty
    // when none is chosen) and its type ("零售单" or "批发单").
    virtual QString documentClient() const;
    virtual QString documentType() const;
};
