#pragma once

#include "DocumentPayment.h"
#include "common/text/Decimal.h"

#include <QString>
#include <optional>

class DataSet;
class DocumentEntry;

// The money of a purchase receipt or return, apart from its stock.
namespace PurchaseRules {

// The header's payment fields: FYFJE due, FYHJE discount, FK_JE cash.
using Payment = DocumentPayment;
Payment paymentOf(const DataSet &header);
using ::onAccount;

inline const QString TooMuchPaid = QStringLiteral("付款金额不能大于实付金额！");

// The totals after the lines changed: FYFJE the line total, FJE that less the discount, and the
// whole of it in cash, no other tender, nothing on account.
void recalculate(DataSet &header, const Decimal &lineTotal);
// The totals after the lines or the discount changed, the split following them as followAmount
// says: nothing when the tenders now pay more than a receipt's amount.
std::optional<Decimal> follow(DataSet &header, const Decimal &lineTotal, bool cashTyped, bool isReturn);

// The audit's check of the agreed goods payment (CG_HuoKuanQueRen): every tender and the amount on
// account together. "不需确认" takes their sum as the agreed payment; otherwise they must equal it.
inline const QString PaymentMismatch = QStringLiteral("货款有误！请确认！");
bool paymentConfirmed(DataSet &header, const QString &confirmationSetting);

} // namespace PurchaseRules
