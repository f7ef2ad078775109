#pragma once

#include <QList>
#include <QWidget>

class DataSet;
class GridFooterModel;
class GridModel;
class QModelIndex;
class QTableView;

// A read-only grid over a DataSet: the rows in a table view whose current row is the DataSet's
// current row, and a footer strip under it with the model's footer rows, kept under the columns
// as they are resized and scrolled. A header click sorts by that column, descending first; a
// second click on it reverses the order.
class DataGrid : public QWidget
{
    Q_OBJECT
public:
    // The view takes the name (for example "DBGridEh1"), the footer view the name + "Footer".
    // A model without a parent becomes the grid's.
    DataGrid(const QString &name, GridModel *model, QWidget *parent = nullptr);

    QTableView *view() const { return m_view; }
    QTableView *footerView() const { return m_footer; }
    GridModel *model() const { return m_model; }
    DataSet *dataSet() const;

    // Offers the columns set, shown or hidden, in a menu of the column captions (a right click on
    // them): a column checked there shows, in the grid and in what prints and exports it.
    void offerColumnMenu();

    // The rows the user picked, sorted and each once. The current row is always highlighted, so a
    // single selected row is not a selection: only two or more rows are, otherwise this is empty.
    QList<int> selectedRows() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void setUpView();
    void setUpFooter();
    void followDataSet(int row);
    void moveDataSet(const QModelIndex &current);
    void sortByHeader(int column);
    void showSortMark();
    void modelChanged();
    void modelWasReset();
    void columnMenu(const QPoint &at);
    void columnsInserted(int first, int last);
    void columnsRemoved(int first, int last);
    void applyColumnWidths();
    void copyWidthsToFooter();
    void syncFooterGeometry();

    GridModel *m_model;
    GridFooterModel *m_footerModel;
    QTableView *m_view;
    QTableView *m_footer;
    QWidget *m_rowNumberGap; // stands before the footer where the grid has its row numbers
    QWidget *m_scrollBarGap; // stands beside the footer where the grid has its vertical scroll bar
    QWidget *m_footerStrip;
    bool m_followingDataSet = false;
    int m_modelChanging = 0;
    bool m_sorting = false;
    int m_sortColumn = -1;
    Qt::SortOrder m_sortOrder = Qt::AscendingOrder;
};
