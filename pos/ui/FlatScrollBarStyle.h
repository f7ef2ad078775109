#pragma once

#include "PictureCache.h"

#include <QProxyStyle>

// Scroll bars drawn plainly: bevelled arrows and slider, and flat pages where the classic look
// dithers them. The checkout's grid scrolls with each scanned line, so its scroll bars repaint
// at every scan: the dithered fill was most of their painting, and of the rest the bevels' lines.
// Arrows and slider are drawn once per look and copied after; a slider's look is its length and
// state, never where it stands.
class FlatScrollBarStyle : public QProxyStyle
{
    Q_OBJECT
public:
    FlatScrollBarStyle();

    void drawControl(ControlElement element, const QStyleOption *option, QPainter *painter,
                     const QWidget *widget = nullptr) const override;

private:
    mutable PictureCache m_pictures;
};
