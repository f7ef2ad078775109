#pragma once

#include <QCache>
#include <QFont>
#include <QPixmap>
#include <QProxyStyle>

// The application's style, with header sections and line-edit panels drawn from pictures of them.
// A scan repaints the checkout's row numbers whole (a header repaints whole whenever a row is
// added) and its entry and amount boxes, and drawing each section's gradient and each box's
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

    // Everything of a part and of the painter that the style draws the part by.
    struct Look
    {
        int element = 0;
        QSize size;
        qreal pixelRatio = 1;
        int state = 0;
        int direction = 0;
        qint64 palette = 0;
        QFont font;
        int layoutDirection = 0;
        QList<int> details; // of the kind of part: a section's number and alignments, a frame's widths
        qint64 icon = 0;
        QString text;

        bool operator==(const Look &) const = default;
    };

private:
    template <typename Option, typename Draw>
    void drawFromPicture(Look look, const Option &option, QPainter *painter, Draw draw) const;

    mutable QCache<Look, QPixmap> m_pictures;
};

size_t qHash(const PictureStyle::Look &look, size_t seed = 0);
