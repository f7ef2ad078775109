#pragma once

#include <QString>
#include <QStringList>

class ReportPages;

// Where finished reports go: the installed printers and the preview. The program uses the
// system's printers (SystemReportOutput); tests put their own in its place to see each job.
class ReportOutput
{
public:
    virtual ~ReportOutput() = default;

    virtual QStringList installedPrinters() const = 0;
    // Empty when the system has no default printer.
    virtual QString defaultPrinter() const = 0;
    // One copy on the installed printer of that name; false when the printer refused the job.
    virtual bool print(const ReportPages &pages, const QString &printer) = 0;
    // Shows the report and waits until the user closes it; the user may print it there on the
    // printer of that name, or save it as PDF.
    virtual void preview(const ReportPages &pages, const QString &printer) = 0;
};

namespace PrinterChoice {

// The names that ask for the default printer, as the print settings and older rows give them.
inline const QString SystemDefault = QStringLiteral("<系统默认打印机>");
inline const QString DefaultPrinter = QStringLiteral("Default Printer");
inline const QString NoPrinterMessage = QStringLiteral("没有安装打印机，无法打印！可在预览窗口中另存为PDF。");

// The installed printer that prints for the name: the printer of that name; the default printer
// for an empty name, a default name or a name that is not installed; failing that the first
// printer. Empty when no printer is installed.
QString resolve(const QString &name, const ReportOutput &output);

} // namespace PrinterChoice
