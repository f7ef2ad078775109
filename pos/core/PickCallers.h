#pragma once

#include <QString>

// What a checkout puts into PickCaller before it opens a list, and what the list reads there to
// know where its pick goes. One set of names for both sides.
namespace PickCallers {

inline const QString CheckoutGoods = QStringLiteral("POS销售-查商品"); // the keyboard checkout's goods
inline const QString TouchGoods = QStringLiteral("销售收款");         // the touch checkout's goods
inline const QString Member = QStringLiteral("POS销售");              // the card box of the checkout
inline const QString Salesperson = QStringLiteral("POS销售-销售员");  // the bill's salesperson
inline const QString CountItems = QStringLiteral("会员卡消费");       // a count line on the bill
inline const QString Suspended = QStringLiteral("挂单");              // a suspended bill to resume

} // namespace PickCallers
