/*
 * Declares the ReportOutput that reaches real printers through Qt; the widget given to the
 * constructor is only stored, as the parent of preview windows.
 */
#pragma once

#include "ReportOutput.h"

class QWidget;

// The system's printers (QPrinterInfo) and the preview window.
class SystemReportOutput : public ReportOutput
{
public:
    explicit SystemReportOutput(QWidget *previewParent = nullptr)
        : m_parent(previewParent)
    {
    }

    QStringList installedPrinters() const override;
    QString defaultPrinter() const override;
    bool print(const ReportPages &pages, const QString &printer) override;
    void preview(const ReportPages &pages, const QString &printer) override;

private:
    QWidget *m_parent;
};
