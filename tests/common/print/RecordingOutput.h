#pragma once

#include "common/print/ReportOutput.h"
#include "common/print/ReportPages.h"

#include <QHash>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>

// The CJK fonts draw some ideographs with the glyph of a radical or of a variant, and a PDF's
// text map then names the radical: 页 comes back as ⻚, 示 as ⽰, 户 as ⼾. Kangxi radicals fold
// back by NFKC (⼾ to the traditional 戶); the others, and 戶, by this table.
inline QString ideographsOf(const QString &text)
{
    static const QHash<QChar, QChar> simplified = {
        {QChar(0x2EB0), QChar(0x7E9F)}, {QChar(0x2EC5), QChar(0x89C1)}, {QChar(0x2EC6), QChar(0x89D2)},
        {QChar(0x2EC8), QChar(0x8BA0)}, {QChar(0x2EC9), QChar(0x8D1D)}, {QChar(0x2ECB), QChar(0x8F66)},
        {QChar(0x2ED0), QChar(0x9485)}, {QChar(0x2ED3), QChar(0x957F)}, {QChar(0x2ED4), QChar(0x95E8)},
        {QChar(0x2ED9), QChar(0x97E6)}, {QChar(0x2EDA), QChar(0x9875)}, {QChar(0x2EDB), QChar(0x98CE)},
        {QChar(0x2EDC), QChar(0x98DE)}, {QChar(0x2EE0), QChar(0x9963)}, {QChar(0x2EE2), QChar(0x9A6C)},
        {QChar(0x2EE5), QChar(0x9C7C)}, {QChar(0x2EE6), QChar(0x9E1F)}, {QChar(0x2EE7), QChar(0x5364)},
        {QChar(0x2EE8), QChar(0x9EA6)}, {QChar(0x2EE9), QChar(0x9EC4)}, {QChar(0x2EEC), QChar(0x9F50)},
        {QChar(0x2EEE), QChar(0x9F7F)}, {QChar(0x2EF0), QChar(0x9F99)}, {QChar(0x6236), QChar(0x6237)}};
    QString result = text;
    for (QChar &c : result) {
        if (c.unicode() >= 0x2F00 && c.unicode() <= 0x2FDF)
            c = QString(c).normalized(QString::NormalizationForm_KC).at(0);
        c = simplified.value(c, c);
    }
    return result;
}

// The text of a PDF as pdftotext reads it (layout kept, pages split by form feeds).
inline QString pdfText(const QString &path)
{
    QProcess process;
    process.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")});
    process.waitForFinished(30000);
    return ideographsOf(QString::fromUtf8(process.readAllStandardOutput()));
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
