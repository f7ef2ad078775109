#include "PictureCache.h"

#include <algorithm>

namespace {

// Row numbers, boxes and scroll bar buttons in their few states take a few hundred kilobytes; the
// bound keeps a window resized often from keeping every size it ever had. The pictures used least
// lately go first.
constexpr qsizetype PictureBytes = 4 * 1024 * 1024;

QSize pixelsOf(const PictureCache::Look &look)
{
    return look.size * look.pixelRatio;
}

} // namespace

size_t qHash(const PictureCache::Look &look, size_t seed)
{
    return qHashMulti(seed, look.element, look.text, look.size.width(), look.size.height(), look.state, look.palette);
}

PictureCache::PictureCache()
    : m_pictures(PictureBytes)
{
}

bool PictureCache::canDraw(const QStyleOption &option, const QPainter &painter)
{
    return !option.rect.isEmpty() && painter.device() && painter.transform().type() <= QTransform::TxTranslate;
}

PictureCache::Look PictureCache::lookOf(int element, const QStyleOption &option, const QPainter &painter)
{
    Look look;
    look.element = element;
    look.size = option.rect.size();
    look.pixelRatio = painter.device()->devicePixelRatioF();
    look.state = int(option.state);
    look.direction = int(option.direction);
    look.palette = option.palette.cacheKey();
    look.font = painter.font();
    look.layoutDirection = int(painter.layoutDirection());
    return look;
}

qsizetype PictureCache::bytesOf(const Look &look)
{
    const QSize pixels = pixelsOf(look);
    return qsizetype(pixels.width()) * pixels.height() * 4;
}

std::unique_ptr<QPixmap> PictureCache::newPicture(const Look &look)
{
    auto picture = std::make_unique<QPixmap>(pixelsOf(look));
    picture->setDevicePixelRatio(look.pixelRatio);
    picture->fill(Qt::transparent);
    return picture;
}

// A picture with an alpha channel is blended onto the window, and Qt blends a tall one (a scroll
// bar's slider) in parallel pieces on its thread pool, the painting thread waiting for them all.
// A picture that covers every pixel is the same without alpha, and is copied line by line.
void PictureCache::keepOpaqueWithoutAlpha(QPixmap &picture)
{
    const QImage image = picture.toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < image.height(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        if (std::any_of(line, line + image.width(), [](QRgb pixel) { return qAlpha(pixel) != 255; }))
            return;
    }
    picture = QPixmap::fromImage(image.convertToFormat(QImage::Format_RGB32));
}
