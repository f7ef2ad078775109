#pragma once

#include <QProxyStyle>

// Scroll bars drawn plainly: bevelled arrows and slider, and flat pages where the classic look
// dithers them. The checkout's grid scrolls with each scanned line, so its scroll bars repaint
// at every scan, and the dithered fill was most of their painting.
class FlatScrollBarStyle : public QProxyStyle
{
    Q_OBJECT
public:
    FlatScrollBarStyle();

    void drawControl(ControlElement element, const QStyleOption *option, QPainter *painter,
                     const QWidget *widget = nullptr) const override;
};
