/*
 * Looks up a sales line's starting price in XS_OutDepot_D, taking the row with the highest id. The
 * base price and both look-ups are handed to directShipSalePrice as callables, so a query runs
 * only if that function calls it.
 */
#include "SalePrice.h"

#include "backoffice/masterdata/PickCaller.h"
#include "common/db/Sql.h"

namespace SalePrice {

Decimal LastSalePrice(QSqlDatabase db, const QString &goodsCode)
{
    // order by id desc limit 1 keeps only the newest line of the goods item.
    return Decimal::fromVariant(
        Sql::scalar(db, QStringLiteral("select FDJ from XS_OutDepot_D where Fincode=? order by id desc limit 1"), {goodsCode}));
}

Decimal LastClientPrice(QSqlDatabase db, const QString &client, const QString &goodsCode)
{
    // A blank or whitespace-only client returns an empty Decimal without any query.
    if (client.trimmed().isEmpty())
        return {};
    return Decimal::fromVariant(Sql::scalar(db,
                                            QStringLiteral("select FDJ from XS_OutDepot_D where Fincode=? and DH in "
                                                           "(select DH from XS_OutDepot_M where FClientNO=?) "
                                                           "order by id desc limit 1"),
                                            {goodsCode, client}));
}

Decimal salesLinePrice(QSqlDatabase db, const QString &setting, const SalesLine &line)
{
    // Any document type other than the wholesale string, including an empty one, takes the retail
    // price.
    const Decimal base = line.documentType == Wholesale ? line.wholesale : line.retail;
    return directShipSalePrice(
        setting, base, [&] { return LastSalePrice(db, line.goodsCode); },
        [&] { return LastClientPrice(db, line.client, line.goodsCode); });
}

} // namespace SalePrice
