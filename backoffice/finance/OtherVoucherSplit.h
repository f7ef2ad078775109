#pragma once

#include "OtherVoucherKinds.h"

#include "common/text/Decimal.h"

#include <QString>
#include <optional>

// The split of an other-income or expense amount into cash and on account, computed and checked
// in exact decimals: 100.3 = 60.1 + 40.2 holds, as 0.3 = 0.1 + 0.2 does. Each box is read by the
// rule of VoucherAmount (empty counts 0; what is no number in range is refused).
namespace OtherVoucherSplit {

inline const QString CashLabel = QStringLiteral("现金结算");
inline const QString OnAccountLabel = QStringLiteral("挂账金额");

// The on-account text the cash box leaves behind: amount - cash. Nothing when either box holds no
// amount, or when the cash is no part of the amount (see cashRefusal); the box is then left as it
// is, to be refused at the audit.
std::optional<QString> onAccountText(const QString &amount, const QString &cash);

struct Reading
{
    QString refusal; // empty when the split holds
    Decimal amount;
    Decimal cash;
    Decimal onAccount;

    bool holds() const { return refusal.isEmpty(); }
};

// Why the cash cannot be part of the amount: it goes against the amount's sign
// ("现金结算与收入金额的正负不符！") or beyond it ("现金结算不能超出收入金额！"). Empty when it
// lies between 0 and the amount.
QString cashRefusal(OtherVoucherKind kind, Decimal amount, Decimal cash);

// The three boxes as the audit reads them: the first box that holds no number is named
// ("收入金额必须为数字！"), then a split whose parts do not add up to the amount is refused with
// the kind's words, and then one whose cash is no part of the amount (cashRefusal).
Reading read(OtherVoucherKind kind, const QString &amount, const QString &cash, const QString &onAccount);

// "收入金额必须为数字！", "现金结算必须为数字！", ...
QString notANumber(const QString &label);

} // namespace OtherVoucherSplit
