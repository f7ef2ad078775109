#pragma once

#include "DocumentPayment.h"
#include "common/text/Decimal.h"

#include <QSqlDatabase>
#include <QString>
#include <optional>

class DataSet;

// The money of a sales issue or return, apart from its stock.
namespace SalesRules {

// The header's payment fields: YS_JE due, YH_JE discount (paid as the tender "优惠"), XJ_JE cash.
using Payment = DocumentPayment;
Payment paymentOf(const DataSet &header);
using ::onAccount;

inline const QString TooMuchReceived = QStringLiteral("收款金额不能大于实收金额！");

// The line price after a discount percent.
Decimal discountedPrice(const Decimal &listPrice, const Decimal &discountPercent);

// The totals after the lines changed: FJE and YS_JE the line total, all of it less the discount in
// cash, no other tender, nothing on account.
void recalculate(DataSet &header, const Decimal &lineTotal);
// The totals after the lines or the discount changed, the split following them as followAmount
// says: nothing when the tenders now take more than an issue's amount.
std::optional<Decimal> follow(DataSet &header, const Decimal &lineTotal, bool cashTyped, bool isReturn);

// The stock check of a line being added (CG_FuKuCun on, stock goods only): what stays after the
// quantity and the reserve must not be below zero. A return's negative quantity always passes.
bool stockSuffices(const Decimal &stock, const Decimal &quantity, const Decimal &reserve);
inline QString shortOfStock(const Decimal &stock)
{
    return QStringLiteral("库存不足！此货品当前库存为:") + stock.toString();
}

// A whole-order discount: every line of the document takes the percent, its price that share of
// its list price and its amount the price times its quantity, in one transaction. False when the
// document is no longer open (audited or voided elsewhere): nothing changed.
bool repriceLines(QSqlDatabase db, const QString &number, const Decimal &percent);

// The lowest whole-order discount (ZK_ZKL); nothing when the percent is allowed.
std::optional<QString> discountRefusal(const Decimal &percent, const Decimal &lowest);

} // namespace SalesRules
