#pragma once

#include "VoucherKinds.h"
#include "common/print/ReportData.h"

#include <QString>
#include <functional>

class DataSet;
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

// What every voucher print carries: 单位名称, 单据名称 (the row's title, else `name`), 操作员, 负责人,
// 页眉, 页脚, 金额大写 and 金额小写 of the amount shown ("0" when empty).
void setCommonVariables(ReportData &report, const QString &name, const QString &shownAmount, Context &context,
                        const PrinterSetRow &row);
// The print of a voucher named `name` whose dataset `shown` is: refused when it shows no voucher,
// else the settings row and the template of that name, with the report `build` makes.
bool printNamed(const DataSet &shown, const QString &name, const std::function<ReportData(const PrinterSetRow &)> &build,
                Context &context);

// The report of the voucher shown; `shownAmount` is the amount as its page shows it (positive).
ReportData reportData(VoucherData &data, VoucherKind kind, const QString &shownAmount, Context &context,
                      const PrinterSetRow &row);

// "打 印" and "单据打印": false when refused or nothing went out (the reason was told).
bool print(VoucherData &data, VoucherKind kind, const QString &shownAmount, Context &context);

} // namespace VoucherPrint
