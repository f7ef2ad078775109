#pragma once

#include "common/text/Decimal.h"

#include <QString>
#include <optional>

// The amounts of a bill being paid, one per column of its header (XS_OutDepot_M).
struct PaymentAmounts
{
    Decimal receivable;  // YS_JE: the lines' total
    Decimal discount;    // YH_JE
    Decimal due;         // FJE: receivable less discount
    Decimal cash;        // SJXJ_JE: cash handed over
    Decimal storedValue; // CZ_JE
    Decimal bankCard;    // XY_JE
    Decimal voucher;     // PJ_JE
    Decimal other;       // QT_JE
    Decimal countCard;   // JC_JE
    Decimal tendered;    // SK_JE
    Decimal change;      // ZhaoLing

    // XJ_JE: the cash the till keeps, change given back out of the cash.
    Decimal cashKept() const { return cash - change; }

    // A sale takes money and a return gives it back: each tender, and the amount due, follows
    // the sign of the bill (a tender of the other sign would put money on a card or in a drawer
    // that nobody paid).
    static bool followsBill(const Decimal &tender, bool isReturn) { return isReturn ? tender <= Decimal() : !tender.isNegative(); }
    bool followBill(bool isReturn) const;

    // The tenders other than cash, the count-card amount included.
    Decimal nonCash() const { return storedValue + bankCard + voucher + other + countCard; }
    // The totals are those of the amounts: the amount due is the receivable less the discount,
    // the total tendered is the tenders', the change is what is tendered beyond the amount due.
    bool addsUp() const { return due == receivable - discount && tendered == cash + nonCash() && change == tendered - due; }
    // Change comes out of the cash handed over: the other tenders together reach at most the
    // amount due (a return's give back at most what it returns), so no card value leaves the till
    // as cash.
    bool nonCashWithinDue(bool isReturn) const
    {
        return followsBill(due - nonCash(), isReturn) && followsBill(cashKept(), isReturn);
    }
    // A discount follows the bill's sign as the tenders do and reaches at most the receivable
    // less what is paid by count; no discount is always within.
    bool discountWithinBill(bool isReturn) const
    {
        return discount.isZero()
            || (followsBill(discount, isReturn) && followsBill(receivable - countCard - discount, isReturn));
    }
};

// What the defaults of the payment read from the checkout.
struct PaymentDefaultsInput
{
    bool onShow = false;
    bool isReturn = false;
    Decimal checkoutAmount;        // the checkout's amount box: the lines' sum
    bool countConsumption = false; // the bill holds count-card lines
    Decimal countLinesAmount;      // the sum of their amounts
    bool storedValueShown = false; // the stored-value tender is enabled
    std::optional<Decimal> cardBalance; // CZ_JinE of the attached member card
};

// The receivable, the count-card amount and the proposed tenders: on show the whole amount due is
// proposed from the card's stored value as far as it reaches, the rest in cash; afterwards only
// the count-card amount is refreshed.
void FillPaymentDefaults(PaymentAmounts &amounts, const PaymentDefaultsInput &input);

// After a box is left: the amount due, the total tendered and the change, then the count-card
// amount again.
void Recalculate(PaymentAmounts &amounts, const PaymentDefaultsInput &input);
