#pragma once

#include "VoucherKinds.h"

#include "common/text/Decimal.h"

#include <QString>
#include <QVariant>
#include <optional>

// The one reading of a voucher's amount, whether typed into its page or held by its row: empty
// (or NULL) is no amount; anything else must be a number within Decimal's range, and is rounded
// once to the money scale. Text that is no such number ("1,000", "12元", "NaN", "1e308") is refused
// before anything is written, so a ledger row never holds text, NaN or a number out of range.
struct VoucherAmount
{
    bool valid = true;
    std::optional<Decimal> amount; // nothing when empty, or when refused

    static VoucherAmount read(const QVariant &value);
    // What the voucher's page says of an amount refused: "应收金额必须为数字！".
    static QString refusal(VoucherKind kind);
};
