#pragma once

#include "CardDocumentPrint.h"

// The card consumption's print: an ordinary consumption on 消费单, a count consumption on 消费单JC
// with what each item's counts came to.
namespace ConsumptionPrint {

inline const QString DocumentName = QStringLiteral("会员卡消费单"); // the PrinterSet row and default title

using Context = CardDocumentPrint::Context;

CardDocumentPrint::Document document(TFM_ICData &data);

// The amount printed is the amount to pay (实收金额) as the page shows it.
bool print(TFM_ICData &data, const QString &shownToPay, Context &context);

} // namespace ConsumptionPrint
