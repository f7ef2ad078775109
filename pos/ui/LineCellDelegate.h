#pragma once

#include <QColor>
#include <QFont>
#include <QHash>
#include <QStaticText>
#include <QStyledItemDelegate>
#include <optional>

// Paints the cells of the checkout's lines: their text on the grid's colours, in one colour of its
// own where a column asks for one (the 数量 column shows the bill's kind). Each scan repaints the
// visible lines, so a cell's text is laid out once and kept: shaping the same names and amounts
// again on every scan was most of the repaint. A line's cell is only ever one line of text.
class LineCellDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void setTextColour(std::optional<QColor> colour) { m_textColour = colour; }
    std::optional<QColor> textColour() const { return m_textColour; }

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;

private:
    const QStaticText &laidOut(const QString &text, const QFont &font) const;

    std::optional<QColor> m_textColour;
    mutable QFont m_laidOutFont;
    mutable QHash<QString, QStaticText> m_laidOut;
};
