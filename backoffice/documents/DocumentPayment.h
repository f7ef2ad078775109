#pragma once

#include "common/text/Decimal.h"

#include <QString>
#include <optional>

class DataSet;

// What a purchase or sales document is paid with: the amount due (its line total), a discount and
// the tenders typed, empty fields counting 0.
struct DocumentPayment
{
    Decimal due;
    Decimal discount;
    Decimal cash;
    Decimal bankCard; // XY_JE
    Decimal voucher;  // PJ_JE
    Decimal other;    // QT_JE

    // The header's fields; the kinds name their due, discount and cash columns differently.
    static DocumentPayment of(const DataSet &header, const QString &dueColumn, const QString &discountColumn,
                              const QString &cashColumn);
};

// What goes on account: the amount due less the discount less the tenders. Nothing when a receipt's
// or an issue's tenders exceed it; a return may go negative.
std::optional<Decimal> onAccount(const DocumentPayment &payment, bool isReturn);
