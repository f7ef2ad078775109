#include "RowNumberHeader.h"

#include <algorithm>

RowNumberHeader::RowNumberHeader(QWidget *parent)
    : MeasuredHeader(Qt::Vertical, parent)
{
}

QSize RowNumberHeader::sizeHint() const
{
    return MeasuredHeader::sizeHint().expandedTo(QSize(textSize(QStringLiteral("00")).width(), 0));
}

void RowNumberHeader::setModel(QAbstractItemModel *model)
{
    if (model == this->model())
        return;
    disconnect(m_aboutToInsert);
    disconnect(m_inserted);
    // The header's own handling of inserted rows is connected first, so the hold spans it.
    MeasuredHeader::setModel(model);
    if (!model)
        return;
    m_aboutToInsert = connect(model, &QAbstractItemModel::rowsAboutToBeInserted, this,
                              [this](const QModelIndex &parent, int first) { holdRepaintIfAppending(parent, first); });
    m_inserted = connect(model, &QAbstractItemModel::rowsInserted, this,
                         [this](const QModelIndex &, int first) { repaintAppended(first); });
}

// Updates are held by the viewport's own flag: lifting it through setUpdatesEnabled would repaint
// the whole viewport, which is what holding it spares.
void RowNumberHeader::holdRepaintIfAppending(const QModelIndex &parent, int first)
{
    if (parent.isValid() || first != count() || first == 0 || !viewport()->updatesEnabled())
        return;
    viewport()->setAttribute(Qt::WA_UpdatesDisabled, true);
    m_held = true;
}

void RowNumberHeader::repaintAppended(int first)
{
    if (!m_held)
        return;
    m_held = false;
    viewport()->setAttribute(Qt::WA_UpdatesDisabled, false);
    // From the number before them: a section's look may hang on whether it is the last.
    const int top = std::max(0, sectionViewportPosition(first - 1));
    viewport()->update(QRect(0, top, viewport()->width(), viewport()->height() - top));
}
