#include "LineCellDelegate.h"

#include <QPainter>

namespace {

// A bill's cells hold a few hundred distinct texts; the bound only keeps a till that runs for
// weeks from keeping every name it ever showed.
constexpr qsizetype MaxLaidOut = 4096;

} // namespace

const QStaticText &LineCellDelegate::laidOut(const QString &text, const QFont &font) const
{
    if (font != m_laidOutFont || m_laidOut.size() >= MaxLaidOut) {
        m_laidOut.clear();
        m_laidOutFont = font;
    }
    auto found = m_laidOut.find(text);
    if (found == m_laidOut.end()) {
        QStaticText laid(text);
        laid.setTextFormat(Qt::PlainText);
        laid.prepare(QTransform(), font);
        found = m_laidOut.insert(text, laid);
    }
    return *found;
}

void LineCellDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const bool selected = option.state & QStyle::State_Selected;
    const QPalette::ColorGroup group = option.state & QStyle::State_Active ? QPalette::Active : QPalette::Inactive;
    if (selected)
        painter->fillRect(option.rect, option.palette.brush(group, QPalette::Highlight));

    const QString text = index.data(Qt::DisplayRole).toString();
    if (text.isEmpty())
        return;
    const QVariant aligned = index.data(Qt::TextAlignmentRole);
    const Qt::Alignment alignment = aligned.isValid() ? Qt::Alignment(aligned.toInt()) : Qt::AlignLeft;
    constexpr int margin = 3;
    const QRect box = option.rect.adjusted(margin, 0, -margin, 0);
    const QStaticText *shown = &laidOut(text, option.font);
    if (shown->size().width() > box.width())
        shown = &laidOut(option.fontMetrics.elidedText(text, option.textElideMode, box.width()), option.font);

    const QSizeF size = shown->size();
    qreal x = box.left();
    if (alignment & Qt::AlignRight)
        x = box.right() + 1 - size.width();
    else if (alignment & Qt::AlignHCenter)
        x = box.left() + (box.width() - size.width()) / 2;
    qreal y = box.top() + (box.height() - size.height()) / 2;
    if (alignment & Qt::AlignTop)
        y = box.top();
    else if (alignment & Qt::AlignBottom)
        y = box.bottom() + 1 - size.height();

    painter->save();
    painter->setFont(option.font);
    painter->setPen(m_textColour.value_or(option.palette.color(group, selected ? QPalette::HighlightedText : QPalette::Text)));
    painter->drawStaticText(QPointF(x, y), *shown);
    painter->restore();
}
