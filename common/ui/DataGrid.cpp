#include "DataGrid.h"

#include "ErrorGuard.h"
#include "GridFooterModel.h"
#include "GridView.h"

#include "common/db/GridModel.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QMenu>
#include <QScopedValueRollback>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionHeader>
#include <QTableView>
#include <QVBoxLayout>
#include <algorithm>

namespace {

// The model's header size hints carry the column widths only, with no height; without a
// minimum height the header would collapse to nothing.
int captionHeight(QHeaderView *header)
{
    QStyleOptionHeader caption;
    caption.initFrom(header);
    caption.text = QStringLiteral("编码Ag");
    return header->style()->sizeFromContents(QStyle::CT_HeaderSection, &caption, {}, header).height();
}

} // namespace

DataGrid::DataGrid(const QString &name, GridModel *model, QWidget *parent)
    : QWidget(parent)
    , m_model(model)
    , m_footerModel(new GridFooterModel(model, this))
    , m_view(new GridView(this))
    , m_footer(new QTableView(this))
    , m_rowNumberGap(new QWidget(this))
    , m_scrollBarGap(new QWidget(this))
    , m_footerStrip(new QWidget(this))
{
    if (!model->parent())
        model->setParent(this);
    m_view->setObjectName(name);
    m_footer->setObjectName(name + QStringLiteral("Footer"));

    auto *strip = new QHBoxLayout(m_footerStrip);
    strip->setContentsMargins(0, 0, 0, 0);
    strip->setSpacing(0);
    strip->addWidget(m_rowNumberGap);
    strip->addWidget(m_footer);
    strip->addWidget(m_scrollBarGap);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_view, 1);
    layout->addWidget(m_footerStrip);

    setUpView();
    setUpFooter();
    applyColumnWidths();
    followDataSet(dataSet() ? dataSet()->currentRow() : -1);
}

DataSet *DataGrid::dataSet() const
{
    return m_model->dataSet();
}

void DataGrid::setUpView()
{
    // When the DataSet appends, cancels or deletes a row, the view moves its own current row in
    // the middle of the DataSet's change; that move must not reach back into the DataSet. The
    // start of a change is seen before the view sees it, its end after.
    const auto changing = [this] { ++m_modelChanging; };
    connect(m_model, &QAbstractItemModel::rowsAboutToBeInserted, this, changing);
    connect(m_model, &QAbstractItemModel::rowsAboutToBeRemoved, this, changing);
    connect(m_model, &QAbstractItemModel::modelAboutToBeReset, this, changing);
    connect(m_model, &QAbstractItemModel::layoutAboutToBeChanged, this, changing);
    m_view->setModel(m_model);
    connect(m_model, &QAbstractItemModel::rowsInserted, this, &DataGrid::modelChanged);
    connect(m_model, &QAbstractItemModel::rowsRemoved, this, &DataGrid::modelChanged);
    connect(m_model, &QAbstractItemModel::modelReset, this, &DataGrid::modelChanged);
    connect(m_model, &QAbstractItemModel::layoutChanged, this, &DataGrid::modelChanged);
    connect(m_model, &QAbstractItemModel::modelReset, this, &DataGrid::modelWasReset);
    connect(m_model, &QAbstractItemModel::columnsInserted, this,
            [this](const QModelIndex &, int first, int last) { columnsInserted(first, last); });
    connect(m_model, &QAbstractItemModel::columnsRemoved, this,
            [this](const QModelIndex &, int first, int last) { columnsRemoved(first, last); });

    m_view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_view->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_view->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_view->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_view->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_view->viewport()->installEventFilter(this);

    QHeaderView *header = m_view->horizontalHeader();
    header->setMinimumHeight(captionHeight(header));
    header->setSectionsClickable(true);
    header->setSortIndicatorShown(true);
    header->setSortIndicator(-1, Qt::AscendingOrder);
    connect(header, &QHeaderView::sectionClicked, this, &DataGrid::sortByHeader);
    connect(header, &QHeaderView::sectionResized, this,
            [this](int column, int, int width) { m_footer->setColumnWidth(column, width); });

    connect(m_view->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &current) { moveDataSet(current); });
    if (dataSet())
        connect(dataSet(), &DataSet::currentRowChanged, this, &DataGrid::followDataSet);
}

void DataGrid::setUpFooter()
{
    m_footer->setModel(m_footerModel);
    m_footer->horizontalHeader()->hide();
    m_footer->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_footer->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_footer->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_footer->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_footer->setSelectionMode(QAbstractItemView::NoSelection);
    m_footer->setFocusPolicy(Qt::NoFocus);

    QScrollBar *gridBar = m_view->horizontalScrollBar();
    QScrollBar *footerBar = m_footer->horizontalScrollBar();
    connect(gridBar, &QScrollBar::valueChanged, footerBar, &QScrollBar::setValue);
    // The footer's range is recomputed after the grid's; keep its position in step each time.
    connect(footerBar, &QScrollBar::rangeChanged, this,
            [gridBar, footerBar] { footerBar->setValue(gridBar->value()); });
    connect(m_footerModel, &QAbstractItemModel::modelReset, this, [this] {
        copyWidthsToFooter();
        syncFooterGeometry();
    });
    syncFooterGeometry();
}

void DataGrid::followDataSet(int row)
{
    if (row < 0 || row >= m_model->rowCount() || m_view->currentIndex().row() == row)
        return;
    QScopedValueRollback guard(m_followingDataSet, true);
    m_view->setCurrentIndex(m_model->index(row, qMax(0, m_view->currentIndex().column())));
}

void DataGrid::moveDataSet(const QModelIndex &current)
{
    if (m_followingDataSet || m_modelChanging > 0 || !current.isValid() || !dataSet()
        || current.row() == dataSet()->currentRow())
        return;
    // A refused or failed post keeps the DataSet on its row; the view goes back there too.
    bool moved = false;
    if (!guarded([&] { moved = dataSet()->setCurrentRow(current.row()); }) || !moved)
        followDataSet(dataSet()->currentRow());
}

void DataGrid::modelChanged()
{
    m_modelChanging = qMax(0, m_modelChanging - 1);
    if (m_modelChanging == 0 && dataSet())
        followDataSet(dataSet()->currentRow());
}

// The grid keeps the sort order itself: a new query clears it, and a model reset cannot lose it.
// A column sorts descending first, so the largest amounts and the latest dates come to the top;
// each further click on it reverses the order.
void DataGrid::sortByHeader(int column)
{
    if (column < 0)
        return;
    const bool reverse = column == m_sortColumn && m_sortOrder == Qt::DescendingOrder;
    m_sortColumn = column;
    m_sortOrder = reverse ? Qt::AscendingOrder : Qt::DescendingOrder;
    {
        QScopedValueRollback guard(m_sorting, true);
        m_model->sort(column, m_sortOrder);
    }
    showSortMark();
}

void DataGrid::showSortMark()
{
    m_view->horizontalHeader()->setSortIndicator(m_sortColumn, m_sortOrder);
}

void DataGrid::modelWasReset()
{
    // Rows of a new or refreshed query come in the query's order, so the sort mark goes.
    if (!m_sorting)
        m_sortColumn = -1;
    showSortMark();
    applyColumnWidths();
}

void DataGrid::offerColumnMenu()
{
    QHeaderView *header = m_view->horizontalHeader();
    header->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(header, &QHeaderView::customContextMenuRequested, this, &DataGrid::columnMenu);
}

void DataGrid::columnMenu(const QPoint &at)
{
    QMenu menu(this);
    menu.setObjectName(QStringLiteral("ColumnMenu"));
    const int shown = m_model->columnCount();
    for (const GridColumn &column : m_model->allColumns()) {
        QAction *action = menu.addAction(column.caption);
        action->setCheckable(true);
        action->setChecked(column.visible);
        // The last column shown stays: a grid without columns would have nothing to show again.
        action->setEnabled(!column.visible || shown > 1);
        const QString field = column.field;
        connect(action, &QAction::toggled, this, [this, field](bool checked) { m_model->setColumnShown(field, checked); });
    }
    menu.exec(m_view->horizontalHeader()->viewport()->mapToGlobal(at));
}

// A column shown again takes the width it was set with; the sort mark stays on its column.
void DataGrid::columnsInserted(int first, int last)
{
    const QList<GridColumn> columns = m_model->columns();
    for (int c = first; c <= last && c < columns.size(); ++c)
        m_view->setColumnWidth(c, columns[c].width);
    if (m_sortColumn >= first)
        m_sortColumn += last - first + 1;
    showSortMark();
    copyWidthsToFooter();
}

void DataGrid::columnsRemoved(int first, int last)
{
    if (m_sortColumn > last)
        m_sortColumn -= last - first + 1;
    else if (m_sortColumn >= first)
        m_sortColumn = -1;
    showSortMark();
    copyWidthsToFooter();
}

void DataGrid::applyColumnWidths()
{
    const QList<GridColumn> columns = m_model->columns();
    for (int c = 0; c < columns.size(); ++c)
        m_view->setColumnWidth(c, columns[c].width);
    copyWidthsToFooter();
}

void DataGrid::copyWidthsToFooter()
{
    for (int c = 0; c < m_footerModel->columnCount(); ++c)
        m_footer->setColumnWidth(c, m_view->columnWidth(c));
}

// The footer's cells stand exactly under the grid's cells: what stands left of them (the row
// numbers) and right of them (the vertical scroll bar) is left empty beside the footer. Both are
// read from the cells' own place, which is already moved when the row numbers widen (the header
// itself gets its new width only after that).
void DataGrid::syncFooterGeometry()
{
    m_footerStrip->setVisible(m_footerModel->rowCount() > 0);
    m_footer->verticalHeader()->hide();
    const int frame = m_view->frameWidth();
    const int frames = 2 * m_footer->frameWidth();
    m_footer->setFixedHeight(m_footer->verticalHeader()->length() + frames);
    const QRect cells = m_view->viewport()->geometry();
    m_rowNumberGap->setFixedWidth(qMax(0, cells.x() - frame));
    m_scrollBarGap->setFixedWidth(qMax(0, m_view->width() - frame - cells.x() - cells.width()));
    m_footerStrip->layout()->activate(); // not even one frame with the footer out of line
    m_footer->horizontalScrollBar()->setValue(m_view->horizontalScrollBar()->value());
}

bool DataGrid::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_view->viewport() && (event->type() == QEvent::Resize || event->type() == QEvent::Move))
        syncFooterGeometry();
    return QWidget::eventFilter(watched, event);
}

QList<int> DataGrid::selectedRows() const
{
    QList<int> rows;
    for (const QModelIndex &index : m_view->selectionModel()->selectedRows())
        rows << index.row();
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    return rows.size() >= 2 ? rows : QList<int>();
}
