/*
 * Checks that the card document shown may be printed, builds its report and runs it on the printer
 * named by its print-settings row. print calls refused first, then reads the row named after the
 * document and hands it to reportData. reportData fills the header, lines and card rows and the
 * shared variables. print then loads the template from the program's report folder. A refusal or a
 * missing template returns false before anything is sent to the output.
 */
#include "CardDocumentPrint.h"

#include "TFM_ICData.h"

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

namespace CardDocumentPrint {

namespace {

bool refused(const DataSet &header, const Context &context)
{
    // A closed header, or one with no current row, has nothing to print.
    if (!header.isOpen() || header.currentRow() < 0) {
        Prompt::instance().inform(DocumentPrint::EmptyMessage);
        return true;
    }
    // An unaudited document (isFlag false) prints only when the context's setting equals
    // PrinterSetRow::Enabled; any other value, blank included, refuses it.
    if (context.unauditedPrint != PrinterSetRow::Enabled && !header.flag(QStringLiteral("isFlag"))) {
        Prompt::instance().inform(DocumentPrint::UnauditedMessage);
        return true;
    }
    return false;
}

} // namespace

ReportData reportData(TFM_ICData &data, const Document &document, const QString &shownAmount, Context &context,
                      const PrinterSetRow &row)
{
    // Context comes by non-const reference, so the session keeps the printed company name after
    // this call.
    context.session.CompanyName = PrintedCompany::name(context.session.CompanyName);
    // A blank shown amount prints as "0.00" both in words and in figures. For example, "  " gives
    // "0.00" and " 12.5 " gives "12.5".
    const QString amount = shownAmount.trimmed().isEmpty() ? QStringLiteral("0.00") : shownAmount.trimmed();
    ReportData report;
    report.header = ReportRow::current(document.header);
    report.lines = ReportRow::all(document.lines);
    // The card row joins the report only when the card view is open on a row; otherwise partner
    // stays empty.
    const DataSet &card = data.ICCardMsg_V();
    if (card.isOpen() && card.currentRow() >= 0)
        report.partner = ReportRow::current(card);
    QMap<QString, QString> &v = report.variables;
    // The document's own variables go in first, so any shared key set below overwrites one of the
    // same name.
    v = document.variables;
    v[QStringLiteral("单位名称")] = context.session.CompanyName;
    v[QStringLiteral("单据名称")] = row.titleOr(document.name);
    v[QStringLiteral("金额大写")] = text::MoneyToChinese(Decimal::fromVariant(amount));
    v[QStringLiteral("金额小写")] = amount;
    v[QStringLiteral("操作员")] = context.session.CurOperName;
    v[QStringLiteral("页眉")] = row.pageHeader;
    v[QStringLiteral("页脚")] = row.pageFooter;
    return report;
}

bool print(TFM_ICData &data, const Document &document, const QString &shownAmount, Context &context)
{
    if (refused(document.header, context))
        return false;
    const PrinterSetRow row = PrinterSetRows::read(data.database(), document.name);
    ReportData report = reportData(data, document, shownAmount, context, row);
    const std::optional<ReportTemplate> reportTemplate =
        ReportFiles::load(ReportFiles::folder(context.programDir), ReportFiles::fileName(document.templateBase));
    if (!reportTemplate)
        return false;
    const ReportPages pages(*reportTemplate, std::move(report));
    // Only the row's first printer is used.
    return ReportRun::run(pages, row, ReportRun::Printers::FirstOnly, context.output);
}

} // namespace CardDocumentPrint
