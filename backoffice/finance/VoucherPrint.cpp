#include "VoucherPrint.h"

#include "VoucherData.h"

#include "backoffice/core/Session.h"
#include "backoffice/documents/DocumentPrint.h"
#include "common/db/DataSet.h"
#include "common/print/ReportFiles.h"
#include "common/print/ReportPages.h"
#include "common/print/ReportRun.h"
#include "common/text/Decimal.h"
#include "common/text/MoneyInWords.h"
#include "common/ui/PrinterSetRows.h"
#include "common/ui/Prompt.h"

namespace VoucherPrint {

ReportData reportData(VoucherData &data, VoucherKind kind, const QString &shownAmount, Context &context,
                      const PrinterSetRow &row)
{
    if (context.session.CompanyName.isEmpty())
        context.session.CompanyName = DocumentPrint::DefaultCompanyName;
    const QString amount = shownAmount.trimmed().isEmpty() ? QStringLiteral("0") : shownAmount.trimmed();
    ReportData report;
    report.header = ReportRow::current(data.vouchers(kind));
    const DataSet &partner = data.openPartner(kind);
    if (partner.currentRow() >= 0)
        report.partner = ReportRow::current(partner);
    QMap<QString, QString> &v = report.variables;
    v[QStringLiteral("单位名称")] = context.session.CompanyName;
    v[QStringLiteral("单据名称")] = row.titleOr(voucherKind(kind).name);
    v[QStringLiteral("操作员")] = context.session.CurOperName;
    v[QStringLiteral("负责人")] = context.session.CurOperName;
    v[QStringLiteral("页眉")] = row.pageHeader;
    v[QStringLiteral("页脚")] = row.pageFooter;
    v[QStringLiteral("金额大写")] = text::MoneyToChinese(Decimal::parse(amount).value_or(Decimal()));
    v[QStringLiteral("金额小写")] = amount;
    return report;
}

bool print(VoucherData &data, VoucherKind kind, const QString &shownAmount, Context &context)
{
    const DataSet &vouchers = data.vouchers(kind);
    if (!vouchers.isOpen() || vouchers.currentRow() < 0) {
        Prompt::instance().inform(DocumentPrint::EmptyMessage);
        return false;
    }
    const QString name = voucherKind(kind).name;
    const PrinterSetRow row = PrinterSetRows::read(data.database(), name);
    ReportData report = reportData(data, kind, shownAmount, context, row);
    const std::optional<ReportTemplate> reportTemplate =
        ReportFiles::load(ReportFiles::folder(context.programDir), ReportFiles::fileName(name));
    if (!reportTemplate)
        return false;
    const ReportPages pages(*reportTemplate, std::move(report));
    return ReportRun::run(pages, row, ReportRun::Printers::FirstOnly, context.output);
}

} // namespace VoucherPrint
