/*
 * Paints checkout cells from texts laid out once per font and kept. It can also take over a
 * table's solid grid, so that each cell paints its own edge pixels. drawGridOf switches every
 * delegate of the view and hides the table's grid. paint then takes the inner rect from drawEdges,
 * fills the selection, elides text that is too wide, aligns it and draws it.
 */
#include "LineCellDelegate.h"

#include <QApplication>
#include <QPainter>
#include <QTableView>

namespace {

// A bill's cells hold a few hundred distinct texts; the bound only keeps a till that runs for
// weeks from keeping every name it ever showed.
constexpr qsizetype MaxLaidOut = 4096;

} // namespace

const QStaticText &LineCellDelegate::laidOut(const QString &text, const QFont &font) const
{
    // Every kept layout was prepared for one font, so a new font drops them all. The store also
    // empties at 4096 entries and then fills again from the texts now shown.
    if (font != m_laidOutFont || m_laidOut.size() >= MaxLaidOut) {
        m_laidOut.clear();
        m_laidOutFont = font;
    }
    auto found = m_laidOut.find(text);
    if (found == m_laidOut.end()) {
        QStaticText laid(text);
        laid.setTextFormat(Qt::PlainText);
        // The text is shaped here, once; drawStaticText reuses the prepared layout on every later
        // paint.
        laid.prepare(QTransform(), font);
        found = m_laidOut.insert(text, laid);
    }
    return *found;
}

void LineCellDelegate::drawGridOf(QTableView *view)
{
    if (!view->model() || !view->showGrid() || view->gridStyle() != Qt::SolidLine)
        return;
    QList<LineCellDelegate *> cells;
    for (int column = 0; column < view->model()->columnCount(); ++column) {
        QAbstractItemDelegate *painting = view->itemDelegateForColumn(column);
        // A column without its own delegate falls back to the view's delegate. Any column not
        // painted by a LineCellDelegate returns before a flag is set, so the grid stays the
        // table's.
        auto *cell = dynamic_cast<LineCellDelegate *>(painting ? painting : view->itemDelegate());
        if (!cell)
            return;
        cells << cell;
    }
    // The flags are set only after every column was checked, so either all columns draw the grid
    // or none does.
    for (LineCellDelegate *cell : cells)
        cell->m_drawsGrid = true;
    view->setShowGrid(false);
}

// Without its grid a table gives a cell the whole of its place; the cell keeps to the part inside
// the lines, as the table with its grid would have given it.
QRect LineCellDelegate::drawEdges(QPainter *painter, const QStyleOptionViewItem &option) const
{
    const QStyle *style = option.widget ? option.widget->style() : QApplication::style();
    const QColor grid = QColor::fromRgba(QRgb(style->styleHint(QStyle::SH_Table_GridLineColor, &option, option.widget)));
    const QRect cell = option.rect;
    const bool rightToLeft = option.direction == Qt::RightToLeft;
    // For a cell at x 10, width 100, height 20, the line is at x 109 and the row at y 19, and the
    // returned rect is 99 by 19. Right to left, the line is at x 10 and the rect starts at x 11.
    painter->fillRect(QRect(rightToLeft ? cell.left() : cell.right(), cell.top(), 1, cell.height()), grid);
    painter->fillRect(QRect(cell.left(), cell.bottom(), cell.width(), 1), grid);
    return cell.adjusted(rightToLeft ? 1 : 0, 0, rightToLeft ? 0 : -1, -1);
}

void LineCellDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const QRect cell = m_drawsGrid ? drawEdges(painter, option) : option.rect;
    const bool selected = option.state & QStyle::State_Selected;
    const QPalette::ColorGroup group = option.state & QStyle::State_Active ? QPalette::Active : QPalette::Inactive;
    if (selected)
        painter->fillRect(cell, option.palette.brush(group, QPalette::Highlight));

    // An empty cell still shows its selection fill, which is painted above this return.
    const QString text = index.data(Qt::DisplayRole).toString();
    if (text.isEmpty())
        return;
    const QVariant aligned = index.data(Qt::TextAlignmentRole);
    const Qt::Alignment alignment = aligned.isValid() ? Qt::Alignment(aligned.toInt()) : Qt::AlignLeft;
    constexpr int margin = 3;
    const QRect box = cell.adjusted(margin, 0, -margin, 0);
    const QStaticText *shown = &laidOut(text, option.font);
    // The elided text is laid out and kept as its own entry, so a narrowed column's shortened text
    // also comes from the store.
    if (shown->size().width() > box.width())
        shown = &laidOut(option.fontMetrics.elidedText(text, option.textElideMode, box.width()), option.font);

    const QSizeF size = shown->size();
    qreal x = box.left();
    // With a box from x 13 to 105 (width 93) and a text 40 wide, right-aligned gives x 66 and
    // centred gives 13 + 53/2 = 39.5.
    if (alignment & Qt::AlignRight)
        x = box.right() + 1 - size.width();
    else if (alignment & Qt::AlignHCenter)
        x = box.left() + (box.width() - size.width()) / 2;
    // Vertical placement is centred unless the top or bottom flag is set.
    qreal y = box.top() + (box.height() - size.height()) / 2;
    if (alignment & Qt::AlignTop)
        y = box.top();
    else if (alignment & Qt::AlignBottom)
        y = box.bottom() + 1 - size.height();

    painter->save();
    painter->setFont(option.font);
    // A colour set by setTextColour replaces both the normal and the highlighted text colour.
    painter->setPen(m_textColour.value_or(option.palette.color(group, selected ? QPalette::HighlightedText : QPalette::Text)));
    painter->drawStaticText(QPointF(x, y), *shown);
    painter->restore();
}
