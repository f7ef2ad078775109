/*
 * Lays out a filled template on its paper and paints its pages as images, on printers or to PDF.
 * The constructor measures the page header and footer bands, gives the body document the height
 * left over, and counts its pages. paintPage then draws both bands and one page-high slice of the
 * body. All geometry is in layout units, which are pixels at the screen's dpi. Each output scales
 * from these units to its own resolution.
 */
#include "ReportPages.h"

#include "ReportDocument.h"

#include <QAbstractTextDocumentLayout>
#include <QGuiApplication>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QScreen>

namespace {

constexpr qreal PointsPerInch = 72;
// Space between a page band and the main part.
constexpr qreal BandGapPoints = 6;

// The resolution the rich-text engine measures fonts at when a document has no device of its
// own: the screen's, or the usual 96 without one.
qreal layoutDotsPerInch()
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    return screen ? screen->logicalDotsPerInchY() : 96;
}

} // namespace

ReportPages::ReportPages(const ReportTemplate &reportTemplate, ReportData data)
    : m_template(reportTemplate)
    , m_data(std::move(data))
    , m_layoutDpi(layoutDotsPerInch())
    , m_body(std::make_unique<ReportDocument>())
{
    // Converts points to layout units: at 96 dpi the scale is 96 / 72 ≈ 1.33, so a 72-point inch
    // becomes 96 units.
    const qreal scale = m_layoutDpi / PointsPerInch;
    const QRectF paint = pageLayout().paintRect(QPageLayout::Point);
    m_content = QRectF(paint.topLeft() * scale, paint.size() * scale);

    // Page numbers are measured at their widest, so every page's bands take the same room.
    constexpr int widest = 9999;
    const qreal gap = BandGapPoints * scale;
    if (m_template.hasPageHeader())
        m_headerHeight = bandHeight(m_template.pageHeaderHtml(m_data, widest, widest)) + gap;
    if (m_template.hasPageFooter())
        m_footerHeight = bandHeight(m_template.pageFooterHtml(m_data, widest, widest)) + gap;
    // The body keeps at least a quarter of the content height, even when the bands would take
    // more, so setPageSize never gets a zero or negative height.
    m_bodyPageHeight = qMax(m_content.height() - m_headerHeight - m_footerHeight, m_content.height() / 4);

    m_body->setHtml(m_template.bodyHtml(m_data));
    m_body->setPageSize(QSizeF(m_content.width(), m_bodyPageHeight));
    // An empty body still counts as one page.
    m_pageCount = qMax(1, m_body->pageCount());
}

ReportPages::~ReportPages() = default;

qreal ReportPages::bandHeight(const QString &html) const
{
    // The band is laid out at the content width both here and in paintBand, so the measured height
    // and the painted height agree.
    ReportDocument band;
    band.setHtml(html);
    band.setTextWidth(m_content.width());
    return band.size().height();
}

void ReportPages::paintBand(QPainter &painter, const QString &html, qreal top) const
{
    ReportDocument band;
    band.setHtml(html);
    band.setTextWidth(m_content.width());
    painter.save();
    painter.translate(m_content.left(), top);
    band.drawContents(&painter);
    painter.restore();
}

void ReportPages::paintPage(QPainter &painter, int page) const
{
    const int number = page + 1;
    if (m_template.hasPageHeader())
        paintBand(painter, m_template.pageHeaderHtml(m_data, number, m_pageCount), m_content.top());
    if (m_template.hasPageFooter()) {
        // m_footerHeight includes the gap, so the gap is added back: with 30 units of text and an
        // 8-unit gap, top = bottom − 38 + 8 = bottom − 30.
        const qreal top = m_content.bottom() - m_footerHeight + BandGapPoints * m_layoutDpi / PointsPerInch;
        paintBand(painter, m_template.pageFooterHtml(m_data, number, m_pageCount), top);
    }
    const qreal bodyTop = m_content.top() + m_headerHeight;
    // Page index n shows body y from n × m_bodyPageHeight; the translation moves that slice to
    // just below the header, and the clip hides the rest. For example, index 1 with height 600 and
    // a 50-unit header draws body y 600–1200 at 50–650 below the content top.
    const QRectF slice(0, page * m_bodyPageHeight, m_content.width(), m_bodyPageHeight);
    painter.save();
    painter.translate(m_content.left(), bodyTop - slice.top());
    painter.setClipRect(slice);
    QAbstractTextDocumentLayout::PaintContext context;
    context.clip = slice;
    // Body text is drawn black whatever the current palette holds.
    context.palette.setColor(QPalette::Text, Qt::black);
    m_body->documentLayout()->draw(&painter, context);
    painter.restore();
}

QImage ReportPages::pageImage(int page, qreal dotsPerInch) const
{
    const QSizeF points = pageLayout().fullRect(QPageLayout::Point).size();
    // For example, A4 (about 595 × 842 points) at 144 dpi gives about 1191 × 1684 pixels.
    const QSize pixels = (points * dotsPerInch / PointsPerInch).toSize();
    QImage image(pixels, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing | QPainter::SmoothPixmapTransform);
    // paintPage draws in layout units, so the painter scales them to the image's resolution: 144 /
    // 96 = 1.5.
    const qreal scale = dotsPerInch / m_layoutDpi;
    painter.scale(scale, scale);
    // Page numbers outside the range are clamped to the first or last page.
    paintPage(painter, qBound(0, page, m_pageCount - 1));
    return image;
}

bool ReportPages::print(QPagedPaintDevice &device) const
{
    // The template's margins are painted here, so the device gives the whole sheet.
    if (auto *printer = dynamic_cast<QPrinter *>(&device))
        printer->setFullPage(true);
    // Zeroing the device's margins puts its origin at the sheet's corner, which is what paintPage
    // expects.
    QPageLayout sheet = pageLayout();
    sheet.setMinimumMargins(QMarginsF());
    sheet.setMargins(QMarginsF());
    device.setPageLayout(sheet);
    QPainter painter;
    if (!painter.begin(&device))
        return false;
    // Maps layout units to device dots, for example 300 / 96 for the PDF writer below.
    const qreal scale = device.logicalDpiY() / m_layoutDpi;
    for (int page = 0; page < m_pageCount; ++page) {
        // Each page after the first starts a new sheet; if that fails, printing stops and returns
        // false.
        if (page > 0 && !device.newPage())
            return false;
        painter.save();
        painter.scale(scale, scale);
        paintPage(painter, page);
        painter.restore();
    }
    // The job counts as done only if the painter ends successfully.
    return painter.end();
}

bool ReportPages::writePdf(const QString &path, QString *error) const
{
    QPdfWriter writer(path);
    writer.setCreator(QStringLiteral("Vantory"));
    // A fixed 300 dpi sets the PDF's drawing resolution.
    writer.setResolution(300);
    if (print(writer))
        return true;
    if (error)
        *error = QStringLiteral("无法写入文件：") + path;
    return false;
}
