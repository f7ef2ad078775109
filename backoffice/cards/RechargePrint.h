#pragma once

#include "CardDocumentPrint.h"

// The prints of the recharge and points documents: their rows and templates, master the document,
// detail the card shown on the page.
namespace RechargePrint {

inline const QString RechargeName = QStringLiteral("会员卡储值单"); // the PrinterSet row and default title
inline const QString PointsName = QStringLiteral("积分增减单");

CardDocumentPrint::Document recharge(TFM_ICData &data);
CardDocumentPrint::Document points(TFM_ICData &data);

} // namespace RechargePrint
