/*
 * Repaints only the captions whose selection look has changed. paintSection records each caption's
 * look as it paints it. selectionChanged compares every visible section against that record and
 * collects the stale ones into one region for a single viewport update.
 */
#include "ColumnHeader.h"

#include <QItemSelectionModel>
#include <QRegion>

ColumnHeader::ColumnHeader(QWidget *parent)
    : MeasuredHeader(Qt::Horizontal, parent)
{
}

ColumnHeader::Look ColumnHeader::lookOf(int logicalIndex) const
{
    const QItemSelectionModel *selection = selectionModel();
    // Without a selection model, clickable sections or highlighting, the look never varies, so
    // every caption reads as the default look.
    if (!selection || !sectionsClickable() || !highlightSections())
        return {};
    return {selection->columnIntersectsSelection(logicalIndex, rootIndex()),
            selection->isColumnSelected(logicalIndex, rootIndex())};
}

void ColumnHeader::selectionChanged(const QItemSelection &, const QItemSelection &)
{
    if (!isVisible() || !updatesEnabled())
        return;
    QRegion changed;
    for (int section = 0; section < count(); ++section) {
        if (isSectionHidden(section))
            continue;
        const auto painted = m_painted.constFind(section);
        // A section that has not been painted yet has no record, so it is always updated.
        if (painted != m_painted.constEnd() && *painted == lookOf(section))
            continue;
        changed += QRect(sectionViewportPosition(section), 0, sectionSize(section), viewport()->height());
    }
    if (!changed.isEmpty())
        viewport()->update(changed);
}

void ColumnHeader::paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const
{
    m_painted.insert(logicalIndex, lookOf(logicalIndex));
    MeasuredHeader::paintSection(painter, rect, logicalIndex);
}
