/*
 * Sends finished pages out according to a print-settings row. copies reads the copy count. runOn
 * resolves one printer name and then prints or previews that many times. run handles the first
 * printer, then the second when asked to and when the row names one.
 */
#include "ReportRun.h"

#include "ReportOutput.h"
#include "common/ui/Prompt.h"

namespace ReportRun {

std::optional<int> copies(const PrinterSetRow &row)
{
    if (row.copiesText.isEmpty())
        return 1;
    bool ok = false;
    const int count = row.copiesText.toInt(&ok);
    if (ok && count > 0)
        return count;
    Prompt::instance().warn(QStringLiteral("打印份数无效：") + row.copiesText);
    return std::nullopt;
}

namespace {

bool runOn(const ReportPages &pages, const QString &name, bool atOnce, int count, ReportOutput &output)
{
    const QString printer = PrinterChoice::resolve(name, output);
    // A preview goes ahead with an empty printer name; only a direct print needs a printer.
    if (atOnce && printer.isEmpty()) {
        Prompt::instance().warn(PrinterChoice::NoPrinterMessage);
        return false;
    }
    for (int i = 0; i < count; ++i) {
        if (!atOnce) {
            output.preview(pages, printer);
        } else if (!output.print(pages, printer)) {
            Prompt::instance().warn(QStringLiteral("打印失败！打印机：") + printer);
            return false;
        }
    }
    return true;
}

} // namespace

bool run(const ReportPages &pages, const PrinterSetRow &row, Printers printers, ReportOutput &output)
{
    const std::optional<int> count = copies(row);
    if (!count)
        return false;
    // The second printer runs only after the first has succeeded, with the same copy count and
    // mode.
    if (!runOn(pages, row.printer, row.printsAtOnce(), *count, output))
        return false;
    if (printers == Printers::FirstThenSecond && row.usesSecondPrinter())
        return runOn(pages, row.printer2, row.printsAtOnce(), *count, output);
    return true;
}

} // namespace ReportRun
