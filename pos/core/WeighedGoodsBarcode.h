#pragma once

#include "common/text/Decimal.h"

#include <QString>
#include <optional>

class CheckoutBill;
class Settings;

// The bar codes a label scale prints on weighed goods: from the first character, the store code,
// the goods code, the weight in grams and, in the second layout, the amount in fen, each field as
// long as the setting WS_TMWMsg says (lengths separated by ","). The layout is WS_TMLX, the whole
// length WS_TMLen.
namespace WeighedGoodsBarcode {

inline const QString LayoutSetting = QStringLiteral("WS_TMLX");
inline const QString FieldsSetting = QStringLiteral("WS_TMWMsg");
inline const QString LengthSetting = QStringLiteral("WS_TMLen");
inline const QString Disabled = QStringLiteral("禁用");
inline const QString WeightLayout = QStringLiteral("店码+商品编码+重量码");
inline const QString AmountLayout = QStringLiteral("店码+商品编码+重量码+金额码");
inline const QString WrongMessage = QStringLiteral("条码有误！");

struct Reading
{
    QString goodsCode;
    Decimal weight;                // kg
    std::optional<Decimal> amount; // yuan, second layout only
};

// The fields of such a bar code, or nothing when the text is none: the layout is off or unknown,
// the length differs, the lengths of WS_TMWMsg are missing or reach past the text, or the weight
// or the amount is not all digits.
std::optional<Reading> read(const Settings &settings, const QString &text);

// Enters the line of the bar code on the bill: the goods of its code, the weight as quantity, and
// the goods' list price (first layout) or the printed amount with its unit price (second layout);
// a return's weight and amount are negative. "条码有误！" when the text is no such bar code or
// names no goods. True when the line was entered.
bool enter(CheckoutBill &bill, const Settings &settings, const QString &text);

} // namespace WeighedGoodsBarcode
