/*
 * Maps a printer name from the print settings to an installed printer, using the output's printer
 * list and its default.
 */
#include "ReportOutput.h"

namespace PrinterChoice {

QString resolve(const QString &name, const ReportOutput &output)
{
    const QStringList installed = output.installedPrinters();
    if (installed.isEmpty())
        return {};
    if (!name.isEmpty() && name != SystemDefault && name != DefaultPrinter && installed.contains(name))
        return name;
    const QString fallback = output.defaultPrinter();
    // When the default printer is not installed or is empty, the first installed printer is used.
    return installed.contains(fallback) ? fallback : installed.first();
}

} // namespace PrinterChoice
