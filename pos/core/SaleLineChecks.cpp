/*
 * Checks a till sale line against two settings. The stock check compares the quantity with the
 * warehouse's stock, taken from the line or read from NowDepot.FSL. The below-cost check compares
 * the unit price with Goods.FJQJ. Each returns the message to show, or nothing.
 */
#include "SaleLineChecks.h"

#include "common/db/Lookups.h"
#include "common/posting/StockPosting.h"

namespace SaleLineChecks {

bool isStockGoods(const QString &categoryCode)
{
    // A code counts when it begins with "01": "0103" does, "1001" and "02" do not.
    return categoryCode.startsWith(QStringLiteral("01"));
}

namespace {

Decimal readStock(StatementCache &statements, QSqlDatabase db, const Line &line)
{
    const QString stockText = Lookups::readFieldValue(statements, db, QStringLiteral("NowDepot"), QStringLiteral("FSL"),
                                                      {QStringLiteral("Fincode=? and DepotNo=?"),
                                                       {line.goodsCode, line.warehouse}});
    return Decimal::parse(stockText).value_or(Decimal());
}

} // namespace

std::optional<QString> stockRefusal(StatementCache &statements, QSqlDatabase db, const QString &negativeStockSetting, const Line &line)
{
    if (!refusesNegativeStock(negativeStockSetting) || !isStockGoods(line.categoryCode))
        return std::nullopt;
    const Decimal stock = line.stock ? *line.stock : readStock(statements, db, line);
    // Equal is allowed: a stock of 5 accepts a quantity of 5 and refuses 5.5.
    if (line.quantity > stock)
        return QStringLiteral("库存不足！当前库存为：") + stock.toString();
    return std::nullopt;
}

std::optional<QString> belowCostRefusal(StatementCache &statements, QSqlDatabase db, const QString &belowCostSetting, const Line &line)
{
    if (belowCostSetting != QStringLiteral("启用") || !line.unitPrice)
        return std::nullopt;
    const auto cost = Decimal::parse(Lookups::readFieldValue(statements, db, QStringLiteral("Goods"), QStringLiteral("FJQJ"),
                                                             {QStringLiteral("Fincode=?"), {line.goodsCode}}));
    // A cost that does not parse lets the line through, and a price equal to the cost is allowed.
    if (cost && *line.unitPrice < *cost)
        return BelowCostMessage;
    return std::nullopt;
}

} // namespace SaleLineChecks
