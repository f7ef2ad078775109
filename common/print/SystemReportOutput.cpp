/*
 * Sends reports to the system's printers through QPrinterInfo and QPrinter. It opens TFM_Preview
 * with itself as the output, so printing from the preview comes back through print().
 */
#include "SystemReportOutput.h"

#include "ReportPages.h"
#include "TFM_Preview.h"

#include <QPrinter>
#include <QPrinterInfo>

QStringList SystemReportOutput::installedPrinters() const
{
    return QPrinterInfo::availablePrinterNames();
}

QString SystemReportOutput::defaultPrinter() const
{
    return QPrinterInfo::defaultPrinterName();
}

bool SystemReportOutput::print(const ReportPages &pages, const QString &printer)
{
    const QPrinterInfo info = QPrinterInfo::printerInfo(printer);
    // An unknown printer name gives a null info, which is reported as failure before any device is
    // made.
    if (info.isNull())
        return false;
    QPrinter device(info, QPrinter::HighResolution);
    return pages.print(device);
}

void SystemReportOutput::preview(const ReportPages &pages, const QString &printer)
{
    TFM_Preview window(pages, printer, *this, m_parent);
    window.exec();
}
