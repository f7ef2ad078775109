#pragma once

#include "backoffice/masterdata/GoodsFilter.h"
#include "common/db/WarehouseRights.h"

#include <QDate>
#include <QString>

class SqlDialect;

// The statements of the stock movement summary and of the purchase and sales detail lists. Every
// value a user typed or chose is bound; the operator's warehouse rights always apply, so "all
// warehouses" means all of the operator's warehouses.

// Journal kinds (JXCMX.FLB) as the summary's columns count them.
namespace JournalKinds {
inline const QString Opening = QStringLiteral("期初");
inline const QString Purchase = QStringLiteral("采购");
inline const QString StocktakeGain = QStringLiteral("盘盈");
inline const QString StocktakeLoss = QStringLiteral("盘亏");
inline const QString TransferIn = QStringLiteral("调入");
inline const QString TransferOut = QStringLiteral("调出");
inline const QString OtherReceipt = QStringLiteral("其它入库");
inline const QString OtherIssue = QStringLiteral("其它出库");
inline const QString Sale = QStringLiteral("销售");
} // namespace JournalKinds

struct MovementSummaryFilter
{
    QDate from;
    QDate to;              // the whole day counts, whatever time a journal row carries
    QString warehouseNo;   // empty: every warehouse of the operator
    QString keyword;       // mnemonic, name, model or origin contains it
    WarehouseRights rights = WarehouseRights::fullRights();
};

// One row per goods item with journal rows up to the end of the range: the quantities per kind,
// their values at the goods' current cost (FJQJ, the cost jxcmx_v carries on every journal row of
// the item), the closing quantity and its value. Quantities are signed: issues are negative.
ListQuery movementSummaryQuery(const SqlDialect &dialect, const MovementSummaryFilter &filter);

enum class DetailList { Purchase, Sales };

struct DetailFilter
{
    DetailList list = DetailList::Purchase;
    QDate from;
    QDate to;
    QString goodsCode;     // exactly this code
    QString spec;          // the model contains it
    QString keyword;
    bool exactPartner = false; // the keyword is the provider's or client's name, matched exactly
    WarehouseRights rights = WarehouseRights::fullRights();
};

// The lines of audited documents of the range, newest first.
ListQuery detailQuery(const SqlDialect &dialect, const DetailFilter &filter);
