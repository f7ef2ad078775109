#pragma once

#include "common/text/Decimal.h"

#include <QString>
#include <QStringList>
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

// A split made again from the start: bank card, voucher and other at 0, nothing on account.
void clearOtherTenders(DataSet &header);

// The split once the amount to settle changed (lines added or deleted, a discount typed): every
// tender stays as it is and the difference goes where it is still to be asked for. While the cash
// is the page's own figure (never typed, nothing on account) the cash takes it, so a document
// nobody split stays paid in cash; a cash the clerk typed stays too, and the difference goes on
// account (tenders + discount + on account = the amount). `net` is what tenders and on account
// settle. Nothing when what takes the difference now stands against a receipt's or issue's sign
// (the tenders pay more than it is worth); otherwise the amount on account.
// The columns one side of a document is settled in: its cash, what goes on account and its other
// tenders (bank card, voucher, other) where it has them.
struct SettledIn
{
    QString cash;
    QString onAccount = QStringLiteral("GZ_JE");
    QStringList others = {QStringLiteral("XY_JE"), QStringLiteral("PJ_JE"), QStringLiteral("QT_JE")};
};
std::optional<Decimal> followAmount(DataSet &header, const Decimal &net, const SettledIn &side, bool cashTyped,
                                    bool isReturn);

// The audit's check of a purchase's or sale's money: the due is the lines' total, the stored amount
// is the due (less the discount where the discount is no tender), and the tenders, the discount
// where it is paid as a tender and what goes on account add up to it. No tender goes against the
// document's sign: a receipt or issue is never paid with a negative tender, nor a return with a
// positive one. Nothing when all holds; otherwise the words to say.
std::optional<QString> paymentRefusal(const DocumentPayment &payment, const Decimal &storedAmount, const Decimal &onAccount,
                                      const Decimal &lineTotal, bool discountIsTender, bool isReturn);
