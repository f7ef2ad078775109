#pragma once

#include "OtherVoucherKinds.h"
#include "VoucherPrint.h"

class OtherVoucherData;

// Printing the other-income or expense voucher shown: the voucher print of the finance window,
// with the type ("收入类型" / "支出类型") among its variables and, on income, the client.
namespace OtherVoucherPrint {

struct Shown
{
    QString amount; // as the amount box shows it
    QString type;   // as the type box shows it
};

ReportData reportData(OtherVoucherData &data, OtherVoucherKind kind, const Shown &shown, VoucherPrint::Context &context,
                      const PrinterSetRow &row);

// "打 印" and "单据打印": false when refused or nothing went out (the reason was told).
bool print(OtherVoucherData &data, OtherVoucherKind kind, const Shown &shown, VoucherPrint::Context &context);

} // namespace OtherVoucherPrint
