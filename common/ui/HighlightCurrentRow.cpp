#include "HighlightCurrentRow.h"

#include <QItemSelectionModel>
#include <QTableView>

HighlightCurrentRow::HighlightCurrentRow(QTableView *view)
    : QStyledItemDelegate(view)
    , m_view(view)
{
}

HighlightCurrentRow *HighlightCurrentRow::apply(QTableView *view)
{
    auto *highlight = new HighlightCurrentRow(view);
    view->setItemDelegate(highlight);
    const auto repaint = [view] { view->viewport()->update(); };
    // The view repaints only the two current cells on its own; the band spans the row.
    QObject::connect(view->selectionModel(), &QItemSelectionModel::currentChanged, view, repaint);
    return highlight;
}

bool HighlightCurrentRow::paintsAqua(int row, int column, int currentRow, int currentColumn, bool gridHasFocus)
{
    if (currentRow < 0 || row != currentRow)
        return false;
    return !(gridHasFocus && column == currentColumn);
}

bool HighlightCurrentRow::aquaAt(const QModelIndex &index) const
{
    const QModelIndex current = m_view->currentIndex();
    if (!index.isValid() || !current.isValid())
        return false;
    return paintsAqua(index.row(), index.column(), current.row(), current.column(), m_view->hasFocus());
}

void HighlightCurrentRow::initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const
{
    QStyledItemDelegate::initStyleOption(option, index);
    if (!aquaAt(index))
        return;
    // The row is selected as a whole; only the focused cell shows it as a selection.
    option->state &= ~(QStyle::State_Selected | QStyle::State_HasFocus);
    option->backgroundBrush = Colour;
    option->palette.setColor(QPalette::Text, Qt::black);
}
