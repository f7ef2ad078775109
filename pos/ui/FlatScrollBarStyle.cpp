#include "FlatScrollBarStyle.h"

#include <QPainter>
#include <QStyleFactory>
#include <QStyleOptionSlider>

namespace {

// The classic look draws an arrow button or an enabled slider in solid colours, the same wherever
// the bar stands. A disabled slider may be dithered from the window's corner, so it is drawn in place.
bool drawnAlike(QStyle::ControlElement element, const QStyleOption &option)
{
    switch (element) {
    case QStyle::CE_ScrollBarAddLine:
    case QStyle::CE_ScrollBarSubLine:
        return true;
    case QStyle::CE_ScrollBarSlider:
        return option.state & QStyle::State_Enabled;
    default:
        return false;
    }
}

} // namespace

FlatScrollBarStyle::FlatScrollBarStyle()
    : QProxyStyle(QStyleFactory::create(QStringLiteral("Windows")))
{
}

void FlatScrollBarStyle::drawControl(ControlElement element, const QStyleOption *option, QPainter *painter,
                                     const QWidget *widget) const
{
    if (element == CE_ScrollBarAddPage || element == CE_ScrollBarSubPage) {
        const bool pressed = option->state & State_Sunken;
        painter->fillRect(option->rect, option->palette.brush(pressed ? QPalette::Dark : QPalette::Midlight));
        return;
    }
    const auto *bar = qstyleoption_cast<const QStyleOptionSlider *>(option);
    if (!bar || !drawnAlike(element, *option) || !PictureCache::canDraw(*option, *painter)) {
        QProxyStyle::drawControl(element, option, painter, widget);
        return;
    }
    PictureCache::Look look = PictureCache::lookOf(element, *option, *painter);
    look.details = {int(bar->orientation), int(bar->upsideDown)};
    m_pictures.draw(look, *bar, painter,
                    [&](const QStyleOption *at, QPainter *on) { QProxyStyle::drawControl(element, at, on, widget); });
}
