/*
 * Wraps the application's style and draws header sections and line-edit panels through a
 * PictureCache; every other part goes straight to the base style. For each cached part it builds a
 * Look from the option and the painter, plus the fields of that kind of option that change the
 * drawing. Two parts therefore share a picture only when all of these match.
 */
#include "PictureStyle.h"

#include <QPainter>
#include <QStyleOptionFrame>
#include <QStyleOptionHeaderV2>

PictureStyle::PictureStyle()
    : QProxyStyle(nullptr) // the application's style, whichever it is
{
}

void PictureStyle::drawControl(ControlElement element, const QStyleOption *option, QPainter *painter,
                               const QWidget *widget) const
{
    const auto *header = qstyleoption_cast<const QStyleOptionHeader *>(option);
    // A header the painter would scale or turn, or one with an empty rect, is drawn by the base
    // style.
    if (element != CE_Header || !header || !PictureCache::canDraw(*option, *painter)) {
        QProxyStyle::drawControl(element, option, painter, widget);
        return;
    }
    PictureCache::Look look = PictureCache::lookOf(element, *option, *painter);
    // Section number, alignments, positions, sort indicator and orientation each change how a
    // section is drawn. They join the look, together with the icon's cache key and the text.
    look.details = {header->section, int(header->textAlignment), int(header->iconAlignment), int(header->position),
                    int(header->selectedPosition), int(header->sortIndicator), int(header->orientation)};
    look.icon = header->icon.cacheKey();
    look.text = header->text;
    const auto drawn = [&](const QStyleOption *at, QPainter *on) { QProxyStyle::drawControl(element, at, on, widget); };
    // A V2 option is passed as its own type, so that the copy moved to the origin keeps its elide
    // mode and drag-target fields when the style draws it.
    if (const auto *v2 = qstyleoption_cast<const QStyleOptionHeaderV2 *>(option)) {
        look.details << int(v2->textElideMode) << int(v2->isSectionDragTarget);
        m_pictures.draw(look, *v2, painter, drawn);
    } else {
        m_pictures.draw(look, *header, painter, drawn);
    }
}

void PictureStyle::drawPrimitive(PrimitiveElement element, const QStyleOption *option, QPainter *painter,
                                 const QWidget *widget) const
{
    const auto *frame = qstyleoption_cast<const QStyleOptionFrame *>(option);
    if (element != PE_PanelLineEdit || !frame || !PictureCache::canDraw(*option, *painter)) {
        QProxyStyle::drawPrimitive(element, option, painter, widget);
        return;
    }
    PictureCache::Look look = PictureCache::lookOf(element, *option, *painter);
    // A panel's widths, features and shape change its frame, so they are part of the look.
    look.details = {frame->lineWidth, frame->midLineWidth, int(frame->features), int(frame->frameShape)};
    m_pictures.draw(look, *frame, painter,
                    [&](const QStyleOption *at, QPainter *on) { QProxyStyle::drawPrimitive(element, at, on, widget); });
}
