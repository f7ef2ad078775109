#pragma once

#include "PaymentAmounts.h"

#include <QSqlDatabase>
#include <QString>

class Settings;

// What decides a till bill's payment besides what the cashier types, derived from the bill as
// stored, the store's settings and the operator, never kept in a window: the payment dialog
// offers it, and the settlement holds the amounts to it again.
struct PaymentTerms
{
    bool mayDiscount = false; // the operator's right 修改折扣
    // The tenders besides cash that the settings enable; cash always takes the rest.
    bool storedValue = false;
    bool bankCard = false;
    bool voucher = false;
    bool other = false;

    static PaymentTerms of(const Settings &settings, const QString &operatorRights);
    // Every tender the terms do not offer is nothing, and a discount needs the right.
    bool offersTenders(const PaymentAmounts &amounts) const;
    bool allowsDiscount(const PaymentAmounts &amounts) const { return mayDiscount || amounts.discount.isZero(); }
};

// The bill's count-card lines as stored: whether it has any and the sum of their amounts, which
// its payment takes by count.
struct CountLines
{
    bool any = false;
    Decimal amount;
};
CountLines readCountLines(QSqlDatabase store, const QString &billNo);
