#pragma once

#include <QColor>
#include <QFont>
#include <QHash>
#include <QStaticText>
#include <QStyledItemDelegate>
#include <optional>

class QTableView;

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

    // The view's cells draw its grid, each its own right (left, right to left) and bottom pixels,
    // in the colour the table would. A table draws its grid line by line across the repainted
    // area, a stroke per row and per column, which was a tenth of a scan's repaint; a cell's edges
    // are two fills. Only for a solid grid whose every column these delegates paint, given after
    // the view has its delegates; otherwise the grid stays the table's.
    static void drawGridOf(QTableView *view);

private:
    QRect drawEdges(QPainter *painter, const QStyleOptionViewItem &option) const;

    const QStaticText &laidOut(const QString &text, const QFont &font) const;

    std::optional<QColor> m_textColour;
    bool m_drawsGrid = false;
    mutable QFont m_laidOutFont;
    mutable QHash<QString, QStaticText> m_laidOut;
};
