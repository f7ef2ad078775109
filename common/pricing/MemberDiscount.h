#pragma once

#include "common/text/Decimal.h"

#include <QSqlDatabase>
#include <QString>
#include <optional>

// The discount a line of goods gets under the setting ZK_ZKGuZe and the member card on the
// document: the goods' own rate, the card type's rate, the lower of the two, or the member price.
namespace MemberDiscount {

inline const QString GoodsFirst = QStringLiteral("单品折扣优先");
inline const QString MemberFirst = QStringLiteral("会员折扣优先");
inline const QString Lower = QStringLiteral("折扣低者优先");
inline const QString MemberPrice = QStringLiteral("启用会员价");
inline const QString None = QStringLiteral("不折扣"); // also what an empty setting means

// What the rule reads of the goods (Goods.FisZK, FZKValue, FLSJ, FHYJ).
struct Goods
{
    QString discountFlag; // "启用" admits discounts; anything else none at all
    QString rate;         // the goods' own percent; empty counts as 100
    QString retail;
    QString memberPrice;
};

// The member card on the document, when there is one.
struct Card
{
    bool attached = false;
    QString discountFlag; // the card's isZK
    QString rate;         // its type's percent; used only when the flag is "启用"
};

// A line's new percent and unit price; the amount is the price times the quantity.
struct LinePrice
{
    Decimal rate;
    Decimal price;
};

// The goods the rule reads, by code; nullopt when there are no such goods. A failure throws DbError.
std::optional<Goods> readGoods(QSqlDatabase db, const QString &code);

// The line's new price under the rule, or nullopt when the line stays as it is. `listPrice` is
// the line's original unit price (FYSDJ), `currentRate` its percent now (FZK).
std::optional<LinePrice> apply(const QString &rule, const Goods &goods, const Card &card, const Decimal &listPrice,
                               const Decimal &currentRate);

} // namespace MemberDiscount
