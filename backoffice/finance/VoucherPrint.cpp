/*
 * Prints the voucher a page shows. print hands printNamed the voucher's dataset, its name and a
 * builder that calls reportData. printNamed refuses when no row is current, reads the
 * print-settings row of that name, has the builder make the report, loads the template named after
 * the voucher from the folder under the program directory, and runs it on the first printer only.
 * reportData takes the current voucher row, adds the partner row when one is current, and then
 * sets the shared variables.
 */
#include "VoucherPrint.h"

#include "VoucherData.h"

#include "backoffice/core/Session.h"
#include "backoffice/documents/DocumentPrint.h"
#include "common/db/DataSet.h"
#include "common/print/PrintedCompany.h"
#include "common/print/ReportFiles.h"
#include "common/print/ReportPages.h"
#include "common/print/ReportRun.h"
#include "common/text/Decimal.h"
#include "common/text/MoneyInWords.h"
#include "common/ui/PrinterSetRows.h"
#include "common/ui/Prompt.h"

namespace VoucherPrint {

// This writes the printed company name back into the session, so later uses of the session see it
// too.
void setCommonVariables(ReportData &report, const QString &name, const QString &shownAmount, Context &context,
                        const PrinterSetRow &row)
{
    context.session.CompanyName = PrintedCompany::name(context.session.CompanyName);
    // A blank shown amount prints as "0". An amount such as " 12.50 " is trimmed to "12.50" for
    // both the figure and the words.
    const QString amount = shownAmount.trimmed().isEmpty() ? QStringLiteral("0") : shownAmount.trimmed();
    QMap<QString, QString> &v = report.variables;
    v[QStringLiteral("单位名称")] = context.session.CompanyName;
    v[QStringLiteral("单据名称")] = row.titleOr(name);
    v[QStringLiteral("操作员")] = context.session.CurOperName;
    v[QStringLiteral("负责人")] = context.session.CurOperName;
    v[QStringLiteral("页眉")] = row.pageHeader;
    v[QStringLiteral("页脚")] = row.pageFooter;
    // If the text does not read as a decimal, the words come from a default Decimal while 金额小写
    // keeps the text as shown.
    v[QStringLiteral("金额大写")] = text::MoneyToChinese(Decimal::read(amount).value_or(Decimal()));
    v[QStringLiteral("金额小写")] = amount;
}

// The settings row is read and the report built before the template is loaded. When there is no
// template, nothing is printed and the result is false.
bool printNamed(const DataSet &shown, const QString &name, const std::function<ReportData(const PrinterSetRow &)> &build,
                Context &context)
{
    if (!shown.isOpen() || shown.currentRow() < 0) {
        Prompt::instance().inform(DocumentPrint::EmptyMessage);
        return false;
    }
    const PrinterSetRow row = PrinterSetRows::read(shown.database(), name);
    ReportData report = build(row);
    const std::optional<ReportTemplate> reportTemplate =
        ReportFiles::load(ReportFiles::folder(context.programDir), ReportFiles::fileName(name));
    if (!reportTemplate)
        return false;
    const ReportPages pages(*reportTemplate, std::move(report));
    return ReportRun::run(pages, row, ReportRun::Printers::FirstOnly, context.output);
}

ReportData reportData(VoucherData &data, VoucherKind kind, const QString &shownAmount, Context &context,
                      const PrinterSetRow &row)
{
    ReportData report;
    report.header = ReportRow::current(data.vouchers(kind));
    const DataSet &partner = data.openPartner(kind);
    // When the partner dataset has no current row, report.partner keeps its default.
    if (partner.currentRow() >= 0)
        report.partner = ReportRow::current(partner);
    setCommonVariables(report, voucherKind(kind).name, shownAmount, context, row);
    return report;
}

// The builder captures by reference; this holds only because printNamed calls it before returning.
bool print(VoucherData &data, VoucherKind kind, const QString &shownAmount, Context &context)
{
    return printNamed(data.vouchers(kind), voucherKind(kind).name, [&](const PrinterSetRow &row) {
        return reportData(data, kind, shownAmount, context, row);
    }, context);
}

} // namespace VoucherPrint
