#pragma once

#include "common/print/ReportOutput.h"
#include "common/print/ReportPages.h"

#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>

// The text of a PDF as pdftotext reads it, as a reader copies or searches it (layout kept, pages
// split by form feeds).
inline QString pdfText(const QString &path)
{
    QProcess process;
    process.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")});
    process.waitForFinished(30000);
    return QString::fromUtf8(process.readAllStandardOutput());
}

// The report printed to a PDF and read back as text.
inline QString printedText(const ReportPages &pages)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("report.pdf"));
    return pages.writePdf(path) ? pdfText(path) : QStringLiteral("<no pdf>");
}

// Printers that keep every job: which printer, printed or previewed, and the text it carried.
class RecordingOutput : public ReportOutput
{
public:
    struct Job
    {
        QString printer;
        bool preview = false;
        QString text;
    };

    QStringList printers{QStringLiteral("前台打印机"), QStringLiteral("仓库打印机")};
    QString defaultName = QStringLiteral("前台打印机");
    bool refuse = false;
    QList<Job> jobs;

    QStringList installedPrinters() const override { return printers; }
    QString defaultPrinter() const override { return defaultName; }
    bool print(const ReportPages &pages, const QString &printer) override
    {
        if (refuse)
            return false;
        jobs << Job{printer, false, printedText(pages)};
        return true;
    }
    void preview(const ReportPages &pages, const QString &printer) override { jobs << Job{printer, true, printedText(pages)}; }

    // "printer" for each print, "preview:printer" for each preview, in order.
    QStringList route() const
    {
        QStringList result;
        for (const Job &job : jobs)
            result << (job.preview ? QStringLiteral("preview:") : QString()) + job.printer;
        return result;
    }
};
