#include "FlatScrollBarStyle.h"

#include <QPainter>
#include <QStyleFactory>
#include <QStyleOption>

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
    QProxyStyle::drawControl(element, option, painter, widget);
}
