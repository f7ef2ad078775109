/*
 * Reads a goods' discount fields and turns the discount rule, those fields and the document's card
 * into a line's new percent and unit price, or nothing when the line keeps its price. readGoods
 * supplies the Goods that apply() takes. apply() then chooses by the rule text: the goods' rate,
 * the card's rate, the lower of the two, or the member-price path.
 */
#include "MemberDiscount.h"

#include "common/db/Sql.h"

#include <QSqlQuery>

namespace MemberDiscount {
namespace {

const QString On = QStringLiteral("启用");
const Decimal Hundred(100);

// A percent as the rule compares it: empty or unreadable text is no discount.
Decimal percentOf(const QString &text)
{
    return Decimal::parse(text.trimmed()).value_or(Hundred);
}

Decimal amountOf(const QString &text)
{
    // Empty or unreadable text counts as 0, which memberPrice treats as having no member price.
    return Decimal::parse(text.trimmed()).value_or(Decimal());
}

Decimal cardRate(const Card &card)
{
    // A card with no rate gives 100, so under the rule Lower any goods' rate below 100 wins.
    if (!card.attached || card.discountFlag != On || card.rate.trimmed().isEmpty())
        return Hundred;
    return percentOf(card.rate);
}

std::optional<LinePrice> memberPrice(const Goods &goods, const Card &card, const Decimal &listPrice,
                                     const Decimal &currentRate)
{
    if (!card.attached || card.discountFlag != On)
        return std::nullopt;
    const Decimal member = amountOf(goods.memberPrice);
    // A member price of 0 falls back to the retail price.
    const Decimal price = member.isZero() ? amountOf(goods.retail) : member;
    // The percent is derived from the price, e.g. price 8 on list price 10 gives 80. A list price
    // of 0 keeps the current percent rather than dividing by zero.
    const Decimal rate = listPrice.isZero() ? currentRate : price / listPrice * Hundred;
    return LinePrice{rate, price};
}

} // namespace

std::optional<Goods> readGoods(QSqlDatabase db, const QString &code)
{
    QSqlQuery query = Sql::exec(db, QStringLiteral("select FisZK, FZKValue, FLSJ, FHYJ from Goods where Fincode = ?"), {code});
    if (!query.next())
        return std::nullopt;
    // NULL columns read as empty text.
    const auto text = [&](int column) { return query.value(column).isNull() ? QString() : query.value(column).toString(); };
    return Goods{text(0).trimmed(), text(1).trimmed(), text(2).trimmed(), text(3).trimmed()};
}

std::optional<LinePrice> apply(const QString &rule, const Goods &goods, const Card &card, const Decimal &listPrice,
                               const Decimal &currentRate)
{
    // Checked before the rule, so goods not flagged "启用" keep their price under every rule, the
    // member price included.
    if (rule.trimmed().isEmpty() || rule == None || goods.discountFlag != On)
        return std::nullopt;
    if (rule == MemberPrice)
        return memberPrice(goods, card, listPrice, currentRate);

    const Decimal goodsRate = goods.rate.isEmpty() ? Hundred : percentOf(goods.rate);
    Decimal rate;
    // Any rule text not matched here leaves the line unchanged.
    if (rule == GoodsFirst)
        rate = goodsRate;
    else if (rule == MemberFirst)
        rate = cardRate(card);
    else if (rule == Lower)
        rate = std::min(goodsRate, cardRate(card));
    else
        return std::nullopt;
    // An unchanged percent gives nothing, so only lines whose percent moves are repriced; e.g.
    // list price 20 at a new 85 gives 17.
    if (rate == currentRate)
        return std::nullopt;
    return LinePrice{rate, listPrice * rate / Hundred};
}

} // namespace MemberDiscount
