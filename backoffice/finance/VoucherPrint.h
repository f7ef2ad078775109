#pragma once

#include "VoucherKinds.h"
#include "common/print/ReportData.h"

#include <QString>

class ReportOutput;
class VoucherData;
struct PrinterSetRow;
struct Session;

// Printing the voucher shown in the finance window: its print-settings row (by the voucher's
// name), the report variables, the voucher and its partner as the report's datasets, the template
// named after the voucher, one run on the row's printer. No widgets: the output is handed in.
namespace VoucherPrint {

struct Context
{
    Session &session;   // CurOperName; CompanyName (given the default when empty)
    QString programDir; // the templates are in its folder "report"
    ReportOutput &output;
};

// The report of the voucher shown; `shownAmount` is the amount as its page shows it (positive).
ReportData reportData(VoucherData &data, VoucherKind kind, const QString &shownAmount, Context &context,
                      const PrinterSetRow &row);

// "打 印" and "单据打印": false when refused or nothing went out (the reason was told).
bool print(VoucherData &data, VoucherKind kind, const QString &shownAmount, Context &context);

} // namespace VoucherPrint
