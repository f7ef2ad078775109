#pragma once

#include "CardDocumentPrint.h"

// The count top-up's print: its row and template.
namespace CountTopUpPrint {

inline const QString DocumentName = QStringLiteral("会员卡充次单"); // the PrinterSet row and default title
inline const QString TemplateBase = QStringLiteral("充次单");

using Context = CardDocumentPrint::Context;

CardDocumentPrint::Document document(TFM_ICData &data);

// The amount printed is the amount due as the page shows it.
bool print(TFM_ICData &data, const QString &shownDue, Context &context);

} // namespace CountTopUpPrint
