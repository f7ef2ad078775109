#pragma once

#include <QColor>
#include <QStyledItemDelegate>
#include <optional>

// Paints the cells of the checkout's lines: their text on the grid's colours, in one colour of its
// own where a column asks for one (the 数量 column shows the bill's kind). Each scan repaints the
// visible lines, and the style's general cell layout measured every cell again; a line's cell is
// only ever one line of text.
class LineCellDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void setTextColour(std::optional<QColor> colour) { m_textColour = colour; }
    std::optional<QColor> textColour() const { return m_textColour; }

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;

private:
    std::optional<QColor> m_textColour;
};
