/*
 * Sends the till's printouts out in one of two ways. writeCopies repeats the raw items for each
 * copy in the row and writes them to the row's port in one write. slipReport and printTemplate
 * instead fill a report template's three variables and run it on the row's printers.
 */
#include "TillPrintout.h"

#include "common/devices/RawPort.h"
#include "common/print/ReportFiles.h"
#include "common/print/ReportPages.h"

namespace TillPrintout {

std::optional<QString> writeCopies(const PortNames &ports, const PrinterSetRow &row, const QList<QByteArray> &items)
{
    QList<QByteArray> copies;
    // With two copies and items [a, b] the write is [a, b, a, b]; zero or fewer copies give an
    // empty list.
    for (int i = 0; i < row.copies; ++i)
        copies << items;
    QString failure;
    if (!writeToPort(ports, row.posPort, copies, &failure))
        return failure;
    return std::nullopt;
}

ReportData slipReport(const QString &company, const QString &title, const QString &body)
{
    ReportData report;
    report.variables[QStringLiteral("单位名称")] = company;
    report.variables[QStringLiteral("单据名称")] = title;
    report.variables[QStringLiteral("内容")] = body;
    return report;
}

void printTemplate(const QString &programDir, const QString &templateBase, ReportData report, const PrinterSetRow &row,
                   ReportRun::Printers printers, ReportOutput &output)
{
    const std::optional<ReportTemplate> loaded = ReportFiles::load(ReportFiles::folder(programDir), ReportFiles::fileName(templateBase));
    // A template that does not load ends the call silently here.
    if (!loaded)
        return;
    const ReportPages pages(*loaded, std::move(report));
    ReportRun::run(pages, row, printers, output);
}

} // namespace TillPrintout
