#pragma once

#include "common/text/Decimal.h"

#include <QString>
#include <optional>

// What a number box or typed column of the card pages takes. Everything typed is read through
// Decimal; what is no number, or lies outside the box's range, is refused with words naming the
// box, so nothing but a number at its column's scale reaches the store.
struct CardNumberRule
{
    QString label;           // the box's name in the clerk's words
    int places;              // the scale of its column
    bool mayBeNegative;
    Decimal limit;           // the magnitude stays below it
    bool optional;           // empty means no number (stored as NULL)
};

struct TypedCardNumber
{
    std::optional<Decimal> value; // nothing for an empty optional box
    QString refusal;              // why the text was refused; empty when it was taken
};

TypedCardNumber readCardNumber(const QString &text, const CardNumberRule &rule);

namespace CardNumberRules {

// A tender, the discount or an amount received: money, never below zero.
CardNumberRule money(const QString &label);
// Money that may be negative: a points document's consumption, which takes points off with it.
CardNumberRule signedMoney(const QString &label);
// A line's quantity (a top-up may take counts back), its discount percent and its unit price.
CardNumberRule quantity();
CardNumberRule rate();
CardNumberRule price();

} // namespace CardNumberRules
