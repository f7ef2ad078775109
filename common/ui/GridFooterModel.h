#pragma once

#include <QAbstractTableModel>
#include <QPointer>

class GridModel;

// The footer rows of a grid model as a table of their own, so a second view can show them
// under the grid's columns.
class GridFooterModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    explicit GridFooterModel(GridModel *grid, QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

private:
    void footersChanged();
    void reshape();
    bool isNumericColumn(int column) const;

    QPointer<GridModel> m_grid;
    int m_rows = 0;
    int m_columns = 0;
};
