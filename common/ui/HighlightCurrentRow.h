#pragma once

#include <QColor>
#include <QStyledItemDelegate>

class QTableView;

// The one look of the current row in read-only lists: the whole row aqua, except the focused
// cell while the grid has the input focus, which keeps the selection colour so the user still
// sees where the keyboard acts.
class HighlightCurrentRow : public QStyledItemDelegate
{
    Q_OBJECT
public:
    static inline const QColor Colour = QColor(0x00, 0xFF, 0xFF);

    explicit HighlightCurrentRow(QTableView *view);

    // Installs the highlight on a view that has its model (the view owns it) and repaints whole
    // rows as the current row moves, so the previous row loses the band at once.
    static HighlightCurrentRow *apply(QTableView *view);

    // Whether a cell is painted aqua: it lies on the current row and is not the focused cell
    // of a focused grid.
    static bool paintsAqua(int row, int column, int currentRow, int currentColumn, bool gridHasFocus);

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override;

private:
    bool aquaAt(const QModelIndex &index) const;

    QTableView *m_view;
};
