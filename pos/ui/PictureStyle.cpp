#include "PictureStyle.h"

#include <QPainter>
#include <QStyleOptionFrame>
#include <QStyleOptionHeaderV2>
#include <memory>

namespace {

// Row numbers and boxes in their few states take a few hundred kilobytes; the bound keeps a window
// resized often from keeping every size it ever had. The pictures used least lately go first.
constexpr qsizetype PictureBytes = 4 * 1024 * 1024;

PictureStyle::Look lookOf(int element, const QStyleOption &option, const QPainter &painter)
{
    PictureStyle::Look look;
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

} // namespace

size_t qHash(const PictureStyle::Look &look, size_t seed)
{
    return qHashMulti(seed, look.element, look.text, look.size.width(), look.size.height(), look.state, look.palette);
}

PictureStyle::PictureStyle()
    : QProxyStyle(nullptr) // the application's style, whichever it is
    , m_pictures(PictureBytes)
{
}

template <typename Option, typename Draw>
void PictureStyle::drawFromPicture(Look look, const Option &option, QPainter *painter, Draw draw) const
{
    const QPixmap *kept = m_pictures.object(look);
    if (!kept) {
        const QSize pixels = option.rect.size() * look.pixelRatio;
        const qsizetype bytes = qsizetype(pixels.width()) * pixels.height() * 4;
        if (bytes > m_pictures.maxCost()) {
            draw(&option, painter);
            return;
        }
        auto picture = std::make_unique<QPixmap>(pixels);
        picture->setDevicePixelRatio(look.pixelRatio);
        picture->fill(Qt::transparent);
        Option atOrigin = option;
        atOrigin.rect.moveTopLeft(QPoint(0, 0));
        QPainter onPicture(picture.get());
        onPicture.setFont(painter->font());
        onPicture.setLayoutDirection(painter->layoutDirection());
        onPicture.setRenderHints(painter->renderHints());
        draw(&atOrigin, &onPicture);
        onPicture.end();
        kept = picture.get();
        m_pictures.insert(look, picture.release(), bytes);
    }
    painter->drawPixmap(option.rect.topLeft(), *kept);
}

void PictureStyle::drawControl(ControlElement element, const QStyleOption *option, QPainter *painter,
                               const QWidget *widget) const
{
    const auto *header = qstyleoption_cast<const QStyleOptionHeader *>(option);
    if (element != CE_Header || !header || header->rect.isEmpty() || !painter->device()) {
        QProxyStyle::drawControl(element, option, painter, widget);
        return;
    }
    Look look = lookOf(element, *option, *painter);
    look.details = {header->section, int(header->textAlignment), int(header->iconAlignment), int(header->position),
                    int(header->selectedPosition), int(header->sortIndicator), int(header->orientation)};
    look.icon = header->icon.cacheKey();
    look.text = header->text;
    const auto drawn = [&](const QStyleOption *at, QPainter *on) { QProxyStyle::drawControl(element, at, on, widget); };
    if (const auto *v2 = qstyleoption_cast<const QStyleOptionHeaderV2 *>(option)) {
        look.details << int(v2->textElideMode) << int(v2->isSectionDragTarget);
        drawFromPicture(look, *v2, painter, drawn);
    } else {
        drawFromPicture(look, *header, painter, drawn);
    }
}

void PictureStyle::drawPrimitive(PrimitiveElement element, const QStyleOption *option, QPainter *painter,
                                 const QWidget *widget) const
{
    const auto *frame = qstyleoption_cast<const QStyleOptionFrame *>(option);
    if (element != PE_PanelLineEdit || !frame || frame->rect.isEmpty() || !painter->device()) {
        QProxyStyle::drawPrimitive(element, option, painter, widget);
        return;
    }
    Look look = lookOf(element, *option, *painter);
    look.details = {frame->lineWidth, frame->midLineWidth, int(frame->features), int(frame->frameShape)};
    drawFromPicture(look, *frame, painter,
                    [&](const QStyleOption *at, QPainter *on) { QProxyStyle::drawPrimitive(element, at, on, widget); });
}
