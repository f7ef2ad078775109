/*
 * Paints a widget's window and input backgrounds with the given colour and sets text to white or
 * black for contrast; a null widget is left alone.
 */
#include "ScreenPaint.h"

#include <QPalette>
#include <QWidget>

void paintBackground(QWidget *widget, const QColor &background)
{
    if (!widget)
        return;
    // Lightness runs 0 to 255, so a background of lightness 100 gets white text and one of 200
    // gets black.
    const QColor text = background.lightness() < 128 ? Qt::white : Qt::black;
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, background);
    palette.setColor(QPalette::Base, background);
    palette.setColor(QPalette::WindowText, text);
    palette.setColor(QPalette::Text, text);
    widget->setAutoFillBackground(true);
    widget->setPalette(palette);
}
