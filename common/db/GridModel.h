#pragma once

#include "BackgroundQuery.h"
#include "DataSet.h"

#include <QAbstractTableModel>
#include <QList>
#include <QPointer>

// A grid column: which field, its caption, and whether it shows.
struct GridColumn
{
    QString field;
    QString caption;
    int width = 80;
    bool visible = true;
};

// A cell of a footer row under a column: the column's sum, the row count, the column's average
// over the rows, or a fixed text.
struct GridFooter
{
    enum class Kind { Sum, Count, Text, Average };
    QString field; // the column it stands under
    Kind kind = Kind::Text;
    QString text;
};

// Item model of a DataSet for Qt's views: the configured columns, rows fetched as the view
// scrolls, sorting, and footer rows computed over all rows of the query.
class GridModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    explicit GridModel(DataSet *dataSet, QObject *parent = nullptr);

    DataSet *dataSet() const { return m_dataSet; }

    // Without columns, every field shows under its own name.
    void setColumns(const QList<GridColumn> &columns);
    // The columns shown: what the grid, its print and its export carry.
    QList<GridColumn> columns() const;
    // Every column set, shown or not, in the order set.
    QList<GridColumn> allColumns() const { return m_columns; }
    // Shows or hides a column set; a shown column takes its place in the order set.
    void setColumnShown(const QString &field, bool shown);
    QString fieldOf(int column) const;
    // A new caption for a shown column, without resetting the view's layout.
    void setCaption(int column, const QString &caption);
    int columnOf(const QString &field) const;

    // Each list is one footer row.
    void setFooterRows(const QList<QList<GridFooter>> &rows);
    int footerRowCount() const { return int(m_footers.size()); }
    QString footerText(int footerRow, int column) const;
    // Off unless asked: the figures of a list not yet read whole are computed on a connection of
    // their own, so the list shows at once and its footers follow (empty meanwhile).
    void setFootersInBackground(bool background);
    bool footersPending() const { return m_footersPending; }

    // Off unless asked: the cells of fields can then be edited in place, each change going to the
    // DataSet's row (which enters edit state and is posted as the DataSet posts).
    void setEditable(bool editable) { m_editable = editable; }
    bool isEditable() const { return m_editable; }

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    bool canFetchMore(const QModelIndex &parent) const override;
    void fetchMore(const QModelIndex &parent) override;
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

signals:
    void footerChanged();

private:
    void applyColumns();
    void rebuildFooters();
    void invalidateFooters();
    QStringList sumFields() const;
    void setFooterFigures(const DataSet::Totals *totals);

    QPointer<DataSet> m_dataSet;
    QList<GridColumn> m_columns;
    QList<GridColumn> m_visible;
    QVector<int> m_fieldOfColumn;
    QList<QList<GridFooter>> m_footers;
    mutable QVector<QStringList> m_footerTexts;
    mutable bool m_footersValid = false;
    BackgroundQuery *m_background = nullptr;
    std::optional<DataSet::TotalsStatement> m_pendingTotals;
    bool m_footersPending = false;
    bool m_editable = false;
};
