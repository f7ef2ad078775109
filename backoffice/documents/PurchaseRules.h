#pragma once

#include "common/text/Decimal.h"

#include <QString>
#include <optional>

class DataSet;
class DocumentEntry;

// The money of a purchase receipt or return, apart from its stock.
namespace PurchaseRules {

// The header's payment fields, empty ones counting 0.
struct Payment
{
    Decimal payable;  // FYFJE, the line total
    Decimal discount; // FYHJE
    Decimal cash;     // FK_JE
    Decimal bankCard; // XY_JE
    Decimal voucher;  // PJ_JE
    Decimal other;    // QT_JE

    static Payment of(const DataSet &header);
};

inline const QString TooMuchPaid = QStringLiteral("付款金额不能大于实付金额！");

// What goes on account: the payable amount less the discount less the tenders typed. Nothing when
// a receipt's tenders exceed what is to be paid; a return may go negative.
std::optional<Decimal> onAccount(const Payment &payment, bool isReturn);

// The totals after the lines changed: FYFJE the line total, FJE that less the discount, and the
// whole of it in cash, nothing on account.
void recalculate(DataSet &header, const Decimal &lineTotal);

// The audit's check of the agreed goods payment (CG_HuoKuanQueRen): every tender and the amount on
// account together. "不需确认" takes their sum as the agreed payment; otherwise they must equal it.
inline const QString PaymentMismatch = QStringLiteral("货款有误！请确认！");
bool paymentConfirmed(DataSet &header, const QString &confirmationSetting);

} // namespace PurchaseRules
