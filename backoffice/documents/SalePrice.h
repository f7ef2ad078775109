#pragma once

#include "common/text/Decimal.h"

#include <QSqlDatabase>
#include <QString>

// The price a sales line starts with, and the two look-ups it may take it from. Both look-ups
// read every sales line there is (back office and till, sales and returns, audited or not) and
// fall back to 0 when the goods item was never sold; the goods pickers share them.
namespace SalePrice {

inline const QString Preset = QStringLiteral("预设");
inline const QString LastSold = QStringLiteral("最近售价");
inline const QString ClientTracking = QStringLiteral("客户跟踪");
inline const QString Wholesale = QStringLiteral("批发单");

// The unit price of the newest sales line of the goods item.
Decimal LastSalePrice(QSqlDatabase db, const QString &goodsCode);
// The unit price of the newest sales line of the goods item on a document of that client; 0
// without asking when no client is given.
Decimal LastClientPrice(QSqlDatabase db, const QString &client, const QString &goodsCode);

// What the sales page tells about the line being entered.
struct SalesLine
{
    QString goodsCode;
    Decimal retail;       // FLSJ
    Decimal wholesale;    // FPFJ
    QString documentType; // "零售单" or "批发单"
    QString client;       // the key of the chosen client; empty when none is chosen
};

// By the setting XS_ShouJiaType: "最近售价" the goods' last sale price, "客户跟踪" the client's
// last price for it; the base price when that is 0 and for "预设" or no setting. The base price
// is the wholesale price on a "批发单", else the retail price.
Decimal salesLinePrice(QSqlDatabase db, const QString &setting, const SalesLine &line);

} // namespace SalePrice
