/*
 * Shows a grid model's footer rows as a table of their own, keeping a cached row and column count.
 * Footer edits that keep that shape only emit dataChanged. A reset of the grid, or a change of
 * shape, resets this model too. Each cell's text and alignment are asked of the grid when a view
 * reads them.
 */
#include "GridFooterModel.h"

#include "common/db/GridModel.h"

GridFooterModel::GridFooterModel(GridModel *grid, QObject *parent)
    : QAbstractTableModel(parent)
    , m_grid(grid)
{
    connect(grid, &GridModel::footerChanged, this, &GridFooterModel::footersChanged);
    connect(grid, &QAbstractItemModel::modelReset, this, &GridFooterModel::reshape);
    // Takes the grid's shape at once, so a view attached before any signal arrives sees the right
    // counts.
    reshape();
}

// Footer texts change with every edit; only a change of shape needs a reset, which would also
// reset the footer view's column widths.
void GridFooterModel::footersChanged()
{
    // m_grid is a QPointer, so a grid that is gone also counts as a change of shape, and reshape
    // drops the table to 0 by 0.
    if (!m_grid || m_grid->footerRowCount() != m_rows || m_grid->columnCount() != m_columns) {
        reshape();
        return;
    }
    // With zero rows or columns, index(m_rows - 1, m_columns - 1) would not be a valid index, so
    // no signal is sent.
    if (m_rows > 0 && m_columns > 0)
        emit dataChanged(index(0, 0), index(m_rows - 1, m_columns - 1), {Qt::DisplayRole});
}

void GridFooterModel::reshape()
{
    beginResetModel();
    m_rows = m_grid ? m_grid->footerRowCount() : 0;
    m_columns = m_grid ? m_grid->columnCount() : 0;
    endResetModel();
}

int GridFooterModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_rows;
}

int GridFooterModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_columns;
}

bool GridFooterModel::isNumericColumn(int column) const
{
    const DataSet *dataSet = m_grid->dataSet();
    return dataSet && dataSet->isNumericField(dataSet->fieldIndex(m_grid->fieldOf(column)));
}

QVariant GridFooterModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || !m_grid)
        return {};
    switch (role) {
    case Qt::DisplayRole:
        return m_grid->footerText(index.row(), index.column());
    case Qt::TextAlignmentRole:
        return isNumericColumn(index.column()) ? QVariant(Qt::AlignRight | Qt::AlignVCenter)
                                               : QVariant(Qt::AlignLeft | Qt::AlignVCenter);
    default:
        return {};
    }
}
