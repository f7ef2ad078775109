#pragma once

#include "common/print/ReportData.h"

#include <QString>

class ReportOutput;
class TFM_ICData;
struct PrinterSetRow;
struct Session;

// Printing the count top-up shown in the card operations window: its print-settings row, the
// refusals, the report variables and the run on the row's printer. No widgets: the output is
// handed in.
namespace CountTopUpPrint {

inline const QString DocumentName = QStringLiteral("会员卡充次单"); // the PrinterSet row and default title
inline const QString TemplateBase = QStringLiteral("充次单");

struct Context
{
    Session &session;       // CurOperName; CompanyName (given the default when empty)
    QString unauditedPrint; // the setting CG_WSHPrint: "启用" prints open documents
    QString programDir;     // the templates are in its folder "report"
    ReportOutput &output;
};

// The report of the document shown (header, lines, card), with the amount as the page shows it.
ReportData reportData(TFM_ICData &data, const QString &shownDue, Context &context, const PrinterSetRow &row);

// "打 印" and "单据打印": false when refused or nothing went out (the reason was told).
bool print(TFM_ICData &data, const QString &shownDue, Context &context);

} // namespace CountTopUpPrint
