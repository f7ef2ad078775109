#pragma once

#include "ReportData.h"
#include "ReportTemplate.h"

#include <QImage>
#include <QPageLayout>
#include <memory>

class QPagedPaintDevice;
class QPainter;
class ReportDocument;

// A template filled with one report's data and laid out on its paper: the main part flows over
// as many pages as it needs, and the page header and footer are printed on every page with the
// page number and the page count.
class ReportPages
{
public:
    ReportPages(const ReportTemplate &reportTemplate, ReportData data);
    ~ReportPages();
    ReportPages(const ReportPages &) = delete;
    ReportPages &operator=(const ReportPages &) = delete;

    int pageCount() const { return m_pageCount; }
    QPageLayout pageLayout() const { return m_template.pageLayout(); }

    // One page as a picture at the resolution, white paper included (preview, designer).
    QImage pageImage(int page, qreal dotsPerInch) const;
    // Every page on the device, which takes the template's paper. False when it cannot be
    // painted on (a printer that refuses the job).
    bool print(QPagedPaintDevice &device) const;
    bool writePdf(const QString &path, QString *error = nullptr) const;

private:
    // Paints one page with the painter's origin at the paper's corner, in layout units.
    void paintPage(QPainter &painter, int page) const;
    void paintBand(QPainter &painter, const QString &html, qreal top) const;
    qreal bandHeight(const QString &html) const;

    ReportTemplate m_template;
    ReportData m_data;
    qreal m_layoutDpi;
    QRectF m_content;          // the paper less its margins, in layout units
    qreal m_headerHeight = 0;
    qreal m_footerHeight = 0;
    qreal m_bodyPageHeight = 0;
    std::unique_ptr<ReportDocument> m_body;
    int m_pageCount = 1;
};
