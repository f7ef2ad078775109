#pragma once

#include "PictureCache.h"

#include <QProxyStyle>

// The application's style, with header sections and line-edit panels drawn from pictures of them.
// A scan repaints the checkout's last row numbers and its entry and amount boxes, and a bill's
// first line every column caption, and drawing each section's gradient and text and each box's
// rounded, smoothed frame again was a large share of that repaint. Each look such a part takes
// (its size, state, palette, font and text) is drawn once by the style and copied after.
class PictureStyle : public QProxyStyle
{
    Q_OBJECT
public:
    PictureStyle();

    void drawControl(ControlElement element, const QStyleOption *option, QPainter *painter,
                     const QWidget *widget = nullptr) const override;
    void drawPrimitive(PrimitiveElement element, const QStyleOption *option, QPainter *painter,
                       const QWidget *widget = nullptr) const override;

private:
    mutable PictureCache m_pictures;
};
