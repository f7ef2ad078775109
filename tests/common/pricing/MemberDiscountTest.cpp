/*
 * Checks MemberDiscount::apply against a table of rules, goods and cards. Each row gives a list
 * price and the line's current rate, plus either the rate and price the line should take or
 * nullptr when the line must stay as it is. Every row goes through apply, and the result is
 * compared by its printed form, so a failure names the row and shows both sides as text.
 */
#include "common/pricing/MemberDiscount.h"

#include <QList>
#include <gtest/gtest.h>

namespace {

using namespace MemberDiscount;

// On and Off are the flag texts the rules compare against. In the table, a goods flag of Off or an
// empty flag leaves the line unchanged.
const QString On = QStringLiteral("启用");
const QString Off = QStringLiteral("禁用");

struct Case
{
    const char *name;
    QString rule;
    Goods goods;
    Card card;
    const char *listPrice;
    const char *currentRate;
    const char *rate;  // nullptr: the line stays as it is
    const char *price;
};

// Renders a result as "rate @ price", or as "unchanged" for nullopt, so a missing result and a
// present one compare unequal and print readably.
std::string text(const std::optional<LinePrice> &p)
{
    return p ? (p->rate.toString() + QStringLiteral(" @ ") + p->price.toString()).toStdString() : "unchanged";
}

} // namespace

TEST(MemberDiscount, RulesAsATable)
{
    // As the expected results read it, goods90 has discount on, rate 90, list price 20 and member
    // price 15. Lower with card85 takes 85, so 20 × 85 / 100 = 17, while MemberPrice gives 15,
    // which is 75 per 100 of 20.
    const Goods goods90{On, "90", "20", "15"};
    const Card card85{true, On, "85"};
    const Card card90{true, On, "90"};
    const Card noCard;
    // The card is present but its flag is Off. Under MemberFirst a line at rate 90 goes back to
    // 100 @ 20, and under MemberPrice it stays as it is.
    const Card cardWithoutDiscount{true, Off, "85"};
    const QList<Case> cases = {
        {"lower of goods 90 and card 85", Lower, goods90, card85, "20", "100", "85", "17"},
        {"lower when equal", Lower, goods90, card90, "20", "100", "90", "18"},
        {"lower without a card", Lower, goods90, noCard, "20", "100", "90", "18"},
        {"goods first", GoodsFirst, goods90, card85, "20", "100", "90", "18"},
        {"member first", MemberFirst, goods90, card85, "20", "100", "85", "17"},
        {"member first, card without discount", MemberFirst, goods90, cardWithoutDiscount, "20", "90", "100", "20"},
        {"member first, no card", MemberFirst, goods90, noCard, "20", "100", nullptr, nullptr},
        {"goods rate empty", GoodsFirst, {On, "", "20", "15"}, card85, "20", "90", "100", "20"},
        {"rate already applied", GoodsFirst, goods90, card85, "20", "90", nullptr, nullptr},
        {"goods without discount keep their price", Lower, {Off, "90", "20", "15"}, card85, "20", "100", nullptr, nullptr},
        {"goods flag empty", Lower, {"", "90", "20", "15"}, card85, "20", "100", nullptr, nullptr},
        {"member price", MemberPrice, goods90, card85, "20", "100", "75", "15"},
        {"member price zero uses retail", MemberPrice, {On, "90", "20", "0"}, card85, "20", "80", "100", "20"},
        {"member price empty uses retail", MemberPrice, {On, "90", "20", ""}, card85, "20", "80", "100", "20"},
        {"member price, list price zero keeps the rate", MemberPrice, goods90, card85, "0", "95", "95", "15"},
        {"member price without a card", MemberPrice, goods90, noCard, "20", "100", nullptr, nullptr},
        {"member price, card without discount", MemberPrice, goods90, cardWithoutDiscount, "20", "100", nullptr, nullptr},
        {"member price, goods without discount", MemberPrice, {Off, "90", "20", "15"}, card85, "20", "100", nullptr, nullptr},
        {"no discount", None, goods90, card85, "20", "100", nullptr, nullptr},
        {"empty rule", QString(), goods90, card85, "20", "100", nullptr, nullptr},
    };
    for (const Case &c : cases) {
        const auto got = apply(c.rule, c.goods, c.card, *Decimal::parse(QString::fromLatin1(c.listPrice)),
                               *Decimal::parse(QString::fromLatin1(c.currentRate)));
        std::optional<LinePrice> want;
        if (c.rate)
            want = LinePrice{*Decimal::parse(QString::fromLatin1(c.rate)), *Decimal::parse(QString::fromLatin1(c.price))};
        EXPECT_EQ(text(got), text(want)) << c.name;
    }
}
