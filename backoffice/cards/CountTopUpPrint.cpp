#include "CountTopUpPrint.h"

#include "TFM_ICData.h"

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

namespace CountTopUpPrint {

namespace {

bool refused(TFM_ICData &data, const Context &context)
{
    const DataSet &header = data.ICJiCi_M();
    if (!header.isOpen() || header.currentRow() < 0) {
        Prompt::instance().inform(DocumentPrint::EmptyMessage);
        return true;
    }
    if (context.unauditedPrint != PrinterSetRow::Enabled && !header.flag(QStringLiteral("isFlag"))) {
        Prompt::instance().inform(DocumentPrint::UnauditedMessage);
        return true;
    }
    return false;
}

} // namespace

ReportData reportData(TFM_ICData &data, const QString &shownDue, Context &context, const PrinterSetRow &row)
{
    if (context.session.CompanyName.isEmpty())
        context.session.CompanyName = DocumentPrint::DefaultCompanyName;
    const QString amount = shownDue.trimmed().isEmpty() ? QStringLiteral("0.00") : shownDue.trimmed();
    ReportData report;
    report.header = ReportRow::current(data.ICJiCi_M());
    report.lines = ReportRow::all(data.ICJiCi_D());
    const DataSet &card = data.ICCardMsg_V();
    if (card.isOpen() && card.currentRow() >= 0)
        report.partner = ReportRow::current(card);
    QMap<QString, QString> &v = report.variables;
    v[QStringLiteral("单位名称")] = context.session.CompanyName;
    v[QStringLiteral("单据名称")] = row.titleOr(DocumentName);
    v[QStringLiteral("金额大写")] = text::MoneyToChinese(Decimal::fromVariant(amount));
    v[QStringLiteral("金额小写")] = amount;
    v[QStringLiteral("操作员")] = context.session.CurOperName;
    v[QStringLiteral("页眉")] = row.pageHeader;
    v[QStringLiteral("页脚")] = row.pageFooter;
    return report;
}

bool print(TFM_ICData &data, const QString &shownDue, Context &context)
{
    if (refused(data, context))
        return false;
    const PrinterSetRow row = PrinterSetRows::read(data.database(), DocumentName);
    ReportData report = reportData(data, shownDue, context, row);
    const std::optional<ReportTemplate> reportTemplate =
        ReportFiles::load(ReportFiles::folder(context.programDir), ReportFiles::fileName(TemplateBase));
    if (!reportTemplate)
        return false;
    const ReportPages pages(*reportTemplate, std::move(report));
    return ReportRun::run(pages, row, ReportRun::Printers::FirstOnly, context.output);
}

} // namespace CountTopUpPrint
