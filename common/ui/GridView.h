#pragma once

#include <QList>
#include <QTableView>

// The table view of a grid. A row appended at the end moves no row above it, so a view that
// scrolls by pixels then repaints only the new rows rather than all it shows: at a till that
// scans line after line, the rest of the bill is not painted again for each scan. Any
// other change to the rows or columns lays out and repaints the whole view, as a table view does.
class GridView : public QTableView
{
    Q_OBJECT
public:
    explicit GridView(QWidget *parent = nullptr);

    void setModel(QAbstractItemModel *model) override;
    void setRootIndex(const QModelIndex &index) override;
    void doItemsLayout() override;

protected:
    bool event(QEvent *event) override;
    void rowsInserted(const QModelIndex &parent, int start, int end) override;

private:
    void layOutAll();
    void keepCellsOnResize();

    int m_appendedFrom = -1; // the first row appended since the last layout
    bool m_wholeLayout = true;
    QList<QMetaObject::Connection> m_modelConnections; // the model's changes that lay out everything
};
