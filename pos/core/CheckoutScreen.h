#pragma once

#include "common/text/Decimal.h"

#include <QString>
#include <QVariant>
#include <optional>

// The member card attached to the bill being rung up, as the checkout read it on the member
// connection when the card was swiped.
struct AttachedCard
{
    QVariant id;          // ICCardMsg.id
    QString cardNo;       // CardNo: what the bill and the card movements record
    Decimal storedValue;  // CZ_JinE
    Decimal points;       // JF_FenShu
    QString pointsFlag;   // isJF
    QString discountFlag; // isZK
    QString rate;         // the card type's FZK
    QString countFlag;    // isJC
};

// What the payment dialog needs of the checkout screen that opened it. The bill itself is the
// current row of the data module's bill header, with its lines.
class CheckoutScreen
{
public:
    virtual ~CheckoutScreen() = default;

    virtual bool isReturnBill() const = 0;      // the title reads "销售退单"
    virtual bool holdsCountItems() const = 0;   // the bill holds count-card lines: the payment shows the count row
    virtual std::optional<AttachedCard> attachedCard() const = 0;
    virtual bool printAfterSettlement() const = 0; // the "是否打印" box

    // The receipt and the pole display come with the till's devices; until then they do nothing.
    virtual void showOnPoleDisplay(int type, const QString &text) = 0;
    virtual void printReceipt() = 0;

    // After a settlement: the next sale bill.
    virtual void openNextSale() = 0;
};
