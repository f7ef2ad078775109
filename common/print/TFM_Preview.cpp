/*
 * Shows a report's pages one at a time in a PagePicture, with buttons that page through, zoom,
 * print or save a PDF. Every page or zoom change goes through showPage, which clamps the page,
 * redraws and then lets updateState relabel and enable the buttons, so they always match m_page
 * and m_zoom. The pages are held by reference and must outlive the dialog; printing goes back
 * through the given ReportOutput.
 */
#include "TFM_Preview.h"

#include "PagePicture.h"
#include "ReportOutput.h"
#include "ReportPages.h"
#include "common/ui/FileDialogs.h"
#include "common/ui/Prompt.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr qreal MinZoom = 0.25;
constexpr qreal MaxZoom = 4;
constexpr qreal ZoomStep = 1.25;

} // namespace

TFM_Preview::TFM_Preview(const ReportPages &pages, const QString &printer, ReportOutput &output, QWidget *parent)
    : QDialog(parent)
    , m_pages(pages)
    , m_printer(printer)
    , m_output(output)
    , m_picture(new PagePicture(this))
    , m_pageLabel(new QLabel(this))
{
    setObjectName(QStringLiteral("TFM_Preview"));
    setWindowTitle(QStringLiteral("打印预览"));
    choosePdfPath = [](QWidget *parent) {
        return FileDialogs::saveFileName(parent, QStringLiteral("另存为PDF"), QStringLiteral("PDF 文件 (*.pdf)"));
    };

    auto *bar = new QHBoxLayout;
    // Creates each button and appends it to the bar, so the bar shows them in the order of these
    // calls; the stretch before close pushes close to the right end.
    auto add = [&](const char *name, const QString &caption) {
        QPushButton *button = addButton(name, caption);
        bar->addWidget(button);
        return button;
    };
    QPushButton *print = add("BtnPrint", QStringLiteral("打 印"));
    QPushButton *pdf = add("BtnPdf", QStringLiteral("另存为PDF"));
    m_zoomIn = add("BtnZoomIn", QStringLiteral("放 大"));
    m_zoomOut = add("BtnZoomOut", QStringLiteral("缩 小"));
    m_first = add("BtnFirst", QStringLiteral("首 页"));
    m_prior = add("BtnPrior", QStringLiteral("上一页"));
    m_next = add("BtnNext", QStringLiteral("下一页"));
    m_last = add("BtnLast", QStringLiteral("末 页"));
    m_pageLabel->setObjectName(QStringLiteral("LabelPage"));
    bar->addWidget(m_pageLabel);
    bar->addStretch();
    QPushButton *close = add("BtnClose", QStringLiteral("关 闭"));

    connect(print, &QPushButton::clicked, this, &TFM_Preview::printNow);
    connect(pdf, &QPushButton::clicked, this, [this] {
        // An unset choosePdfPath behaves like a cancelled dialog: no path, no export.
        const QString path = choosePdfPath ? choosePdfPath(this) : QString();
        if (!path.isEmpty())
            exportPdf(path);
    });
    connect(m_zoomIn, &QPushButton::clicked, this, [this] { setZoom(m_zoom * ZoomStep); });
    connect(m_zoomOut, &QPushButton::clicked, this, [this] { setZoom(m_zoom / ZoomStep); });
    connect(m_first, &QPushButton::clicked, this, [this] { showPage(0); });
    connect(m_prior, &QPushButton::clicked, this, [this] { showPage(m_page - 1); });
    connect(m_next, &QPushButton::clicked, this, [this] { showPage(m_page + 1); });
    connect(m_last, &QPushButton::clicked, this, [this] { showPage(m_pages.pageCount() - 1); });
    connect(close, &QPushButton::clicked, this, &QDialog::accept);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(bar);
    m_picture->setObjectName(QStringLiteral("PreviewArea"));
    layout->addWidget(m_picture, 1);
    resize(900, 760);
    // Must come after every button exists, since updateState enables m_first through m_zoomOut.
    showPage(0);
}

QPushButton *TFM_Preview::addButton(const char *name, const QString &caption)
{
    auto *button = new QPushButton(caption, this);
    button->setObjectName(QString::fromLatin1(name));
    // Without this, a focused push button in a QDialog becomes the default and Enter would press
    // it, for example printing again.
    button->setAutoDefault(false);
    return button;
}

void TFM_Preview::showPage(int page)
{
    // With 3 pages, 5 becomes 2 and -1 becomes 0.
    m_page = qBound(0, page, m_pages.pageCount() - 1);
    m_picture->show(m_pages, m_page, m_zoom);
    updateState();
}

void TFM_Preview::setZoom(qreal zoom)
{
    // Clamping makes the bounds reachable exactly, which updateState's comparisons need to disable
    // the buttons; zooming in again from 0.25 goes to 0.3125, not back to the earlier steps.
    m_zoom = qBound(MinZoom, zoom, MaxZoom);
    showPage(m_page);
}

void TFM_Preview::updateState()
{
    const int last = m_pages.pageCount() - 1;
    m_pageLabel->setText(QStringLiteral("第 %1 页 / 共 %2 页").arg(m_page + 1).arg(last + 1));
    m_first->setEnabled(m_page > 0);
    m_prior->setEnabled(m_page > 0);
    m_next->setEnabled(m_page < last);
    m_last->setEnabled(m_page < last);
    m_zoomIn->setEnabled(m_zoom < MaxZoom);
    m_zoomOut->setEnabled(m_zoom > MinZoom);
}

bool TFM_Preview::printNow()
{
    const QString printer = PrinterChoice::resolve(m_printer, m_output);
    // An empty result from PrinterChoice::resolve is taken as no usable printer.
    if (printer.isEmpty()) {
        Prompt::instance().warn(PrinterChoice::NoPrinterMessage);
        return false;
    }
    if (m_output.print(m_pages, printer))
        return true;
    Prompt::instance().warn(QStringLiteral("打印失败！"));
    return false;
}

bool TFM_Preview::exportPdf(const QString &path)
{
    QString error;
    if (m_pages.writePdf(path, &error))
        return true;
    Prompt::instance().warn(error);
    return false;
}
