/*
 * Builds the report data for the shown other-income or expense voucher and hands it to the shared
 * voucher print. reportData takes the kind's current voucher row as header, the common variables
 * with the shown amount, and the shown type under the kind's own variable name. print passes
 * reportData as a callback that runs once for each printer set row.
 */
#include "OtherVoucherPrint.h"

#include "OtherVoucherData.h"

#include "common/db/DataSet.h"

namespace OtherVoucherPrint {

ReportData reportData(OtherVoucherData &data, OtherVoucherKind kind, const Shown &shown, VoucherPrint::Context &context,
                      const PrinterSetRow &row)
{
    const OtherVoucherKindInfo &info = otherVoucherKind(kind);
    ReportData report;
    report.header = ReportRow::current(data.vouchers(kind));
    if (info.hasClient) {
        const DataSet &client = data.openClient();
        // The partner is filled only when the client set stands on a row; with no current row (-1)
        // the print carries no partner.
        if (client.currentRow() >= 0)
            report.partner = ReportRow::current(client);
    }
    VoucherPrint::setCommonVariables(report, info.name, shown.amount, context, row);
    report.variables[info.typeVariable] = shown.type;
    return report;
}

bool print(OtherVoucherData &data, OtherVoucherKind kind, const Shown &shown, VoucherPrint::Context &context)
{
    return VoucherPrint::printNamed(data.vouchers(kind), otherVoucherKind(kind).name, [&](const PrinterSetRow &row) {
        return reportData(data, kind, shown, context, row);
    }, context);
}

} // namespace OtherVoucherPrint
