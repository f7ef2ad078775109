#pragma once

#include <QCache>
#include <QFont>
#include <QPainter>
#include <QPixmap>
#include <QStyleOption>
#include <memory>

// Pictures of the looks a style draws a part in. A part whose look was drawn before is copied from
// its picture; the first time it is drawn onto a new picture at the origin and kept. A look holds
// everything of the part and of the painter that the style draws it by, so a kept picture is the
// drawing the style would make.
class PictureCache
{
public:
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

    PictureCache();

    // Whether the part can come from a picture: a picture is copied pixel for pixel, so the painter
    // may only move it, never scale or turn it.
    static bool canDraw(const QStyleOption &option, const QPainter &painter);
    static Look lookOf(int element, const QStyleOption &option, const QPainter &painter);

    template <typename Option, typename Draw>
    void draw(const Look &look, const Option &option, QPainter *painter, Draw draw);

private:
    static std::unique_ptr<QPixmap> newPicture(const Look &look);
    static qsizetype bytesOf(const Look &look);
    static void keepOpaqueWithoutAlpha(QPixmap &picture);

    QCache<Look, QPixmap> m_pictures;
};

size_t qHash(const PictureCache::Look &look, size_t seed = 0);

template <typename Option, typename Draw>
void PictureCache::draw(const Look &look, const Option &option, QPainter *painter, Draw draw)
{
    const QPixmap *kept = m_pictures.object(look);
    if (!kept) {
        const qsizetype bytes = bytesOf(look);
        if (bytes > m_pictures.maxCost()) {
            draw(&option, painter);
            return;
        }
        std::unique_ptr<QPixmap> picture = newPicture(look);
        Option atOrigin = option;
        atOrigin.rect.moveTopLeft(QPoint(0, 0));
        QPainter onPicture(picture.get());
        onPicture.setFont(painter->font());
        onPicture.setLayoutDirection(painter->layoutDirection());
        onPicture.setRenderHints(painter->renderHints());
        draw(&atOrigin, &onPicture);
        onPicture.end();
        keepOpaqueWithoutAlpha(*picture);
        kept = picture.get();
        m_pictures.insert(look, picture.release(), bytes);
    }
    painter->drawPixmap(option.rect.topLeft(), *kept);
}
