#include "GridView.h"

#include "ColumnHeader.h"
#include "RowNumberHeader.h"

#include <QEvent>
#include <QHeaderView>
#include <utility>

GridView::GridView(QWidget *parent)
    : QTableView(parent)
{
    setHorizontalHeader(new ColumnHeader(this));
    setVerticalHeader(new RowNumberHeader(this));
    keepCellsOnResize();
}

// The cells stand where their rows and columns put them, whatever the viewport's size: a viewport
// that narrows (a scroll bar appears) keeps what it shows, one that widens paints only what it
// uncovers. Laid out from the right, the cells move with the viewport's width.
void GridView::keepCellsOnResize()
{
    viewport()->setAttribute(Qt::WA_StaticContents, isLeftToRight());
}

void GridView::setModel(QAbstractItemModel *model)
{
    if (model == this->model())
        return;
    for (const QMetaObject::Connection &connection : std::as_const(m_modelConnections))
        disconnect(connection);
    m_modelConnections.clear();
    layOutAll();
    QTableView::setModel(model);
    if (!model)
        return;
    // Every change that can move a row already shown lays out the whole view. Both the start and
    // the end of a change count, whichever of them the pending layout runs after.
    const auto whole = [this] { layOutAll(); };
    for (auto signal : {&QAbstractItemModel::rowsAboutToBeRemoved, &QAbstractItemModel::rowsRemoved,
                        &QAbstractItemModel::columnsAboutToBeInserted, &QAbstractItemModel::columnsInserted,
                        &QAbstractItemModel::columnsAboutToBeRemoved, &QAbstractItemModel::columnsRemoved})
        m_modelConnections << connect(model, signal, this, whole);
    for (auto signal : {&QAbstractItemModel::rowsAboutToBeMoved, &QAbstractItemModel::rowsMoved,
                        &QAbstractItemModel::columnsAboutToBeMoved, &QAbstractItemModel::columnsMoved})
        m_modelConnections << connect(model, signal, this, whole);
    m_modelConnections << connect(model, &QAbstractItemModel::modelAboutToBeReset, this, whole)
                       << connect(model, &QAbstractItemModel::modelReset, this, whole)
                       << connect(model, &QAbstractItemModel::layoutAboutToBeChanged, this, whole)
                       << connect(model, &QAbstractItemModel::layoutChanged, this, whole);
}

void GridView::setRootIndex(const QModelIndex &index)
{
    layOutAll();
    QTableView::setRootIndex(index);
}

void GridView::layOutAll()
{
    m_wholeLayout = true;
    m_appendedFrom = -1;
}

void GridView::rowsInserted(const QModelIndex &parent, int start, int end)
{
    QTableView::rowsInserted(parent, start, end);
    const bool appended = parent == rootIndex() && end == model()->rowCount(parent) - 1;
    if (!appended)
        layOutAll();
    else if (m_appendedFrom < 0 || start < m_appendedFrom)
        m_appendedFrom = start;
}

void GridView::doItemsLayout()
{
    const int first = std::exchange(m_appendedFrom, -1);
    // Scrolling by rows can leave the pixels it moves a few pixels out of step with the rows,
    // which only a whole repaint hides.
    if (std::exchange(m_wholeLayout, false) || first < 0 || verticalScrollMode() != ScrollPerPixel) {
        QTableView::doItemsLayout();
        return;
    }
    // The geometries come first: fitting the scroll bars to the new rows can scroll the view.
    updateGeometries();
    // Below the last row the view shows nothing, before the new rows as after them.
    const QHeaderView *rows = verticalHeader();
    const int last = model()->rowCount(rootIndex()) - 1;
    const int top = qMax(0, rows->sectionViewportPosition(first));
    const int bottom = qMin(viewport()->height(), rows->sectionViewportPosition(last) + rows->sectionSize(last));
    if (top >= bottom)
        return;
    viewport()->update(QRect(0, top, viewport()->width(), bottom - top));
}

bool GridView::event(QEvent *event)
{
    switch (event->type()) {
    case QEvent::FontChange:
    case QEvent::StyleChange:
    case QEvent::LayoutDirectionChange:
        keepCellsOnResize();
        layOutAll();
        break;
    default:
        break;
    }
    return QTableView::event(event);
}
