/*
 * Builds a PickedStock from a current-stock row, goods part first, and gives StockPickTarget empty
 * defaults for the document's client and type.
 */
#include "StockPick.h"

#include "common/db/DataSet.h"

PickedStock PickedStock::fromRow(const DataSet &stock)
{
    PickedStock s;
    // Fills the PickedGoods part from the same row; salePrice is left empty.
    static_cast<PickedGoods &>(s) = PickedGoods::fromRow(stock);
    s.warehouse = stock.text(QStringLiteral("FDepotNo"));
    s.stockRowId = stock.text(QStringLiteral("ID"));
    s.quantity = stock.decimal(QStringLiteral("FSL"));
    s.unitCost = stock.decimal(QStringLiteral("FDJ"));
    return s;
}

StockPickTarget::~StockPickTarget() = default;

QString StockPickTarget::documentClient() const
{
    return {};
}

QString StockPickTarget::documentType() const
{
    return {};
}
