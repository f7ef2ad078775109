#include "LineCellDelegate.h"

#include <QAbstractItemView>
#include <QPainter>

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
    Qt::Alignment alignment = aligned.isValid() ? Qt::Alignment(aligned.toInt()) : Qt::AlignLeft;
    if (!(alignment & Qt::AlignVertical_Mask))
        alignment |= Qt::AlignVCenter;
    constexpr int margin = 3;
    const QRect box = option.rect.adjusted(margin, 0, -margin, 0);
    const QFontMetrics &metrics = option.fontMetrics;
    const QString shown = metrics.horizontalAdvance(text) > box.width()
        ? metrics.elidedText(text, option.textElideMode, box.width())
        : text;
    painter->save();
    painter->setFont(option.font);
    painter->setPen(m_textColour.value_or(option.palette.color(group, selected ? QPalette::HighlightedText : QPalette::Text)));
    painter->drawText(box, int(alignment | Qt::TextSingleLine), shown);
    painter->restore();
}
