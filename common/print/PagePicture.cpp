/*
 * Shows one report page as a centred picture in a scroll area on a dark background; show renders
 * the page through ReportPages and keeps the image, and clear drops it.
 */
#include "PagePicture.h"

#include "ReportPages.h"

#include <QLabel>
#include <QPixmap>

PagePicture::PagePicture(QWidget *parent)
    : QScrollArea(parent)
    , m_label(new QLabel)
{
    m_label->setAlignment(Qt::AlignCenter);
    m_label->setObjectName(QStringLiteral("PageImage"));
    setWidget(m_label);
    setWidgetResizable(true);
    setAlignment(Qt::AlignCenter);
    setBackgroundRole(QPalette::Dark);
}

void PagePicture::show(const ReportPages &pages, int page, qreal zoom)
{
    // Zoom 1 renders at the widget's own dots per inch, so at 96 dpi a zoom of 2 renders at 192.
    m_picture = pages.pageImage(page, logicalDpiY() * zoom);
    m_label->setPixmap(QPixmap::fromImage(m_picture));
}

void PagePicture::clear()
{
    m_picture = {};
    m_label->clear();
}
