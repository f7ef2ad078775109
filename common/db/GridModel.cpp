/*
 * Adapts a DataSet to Qt's item views. The constructor relays the DataSet's reset, fetch, insert,
 * remove and change signals as model notifications. m_visible and the parallel m_fieldOfColumn map
 * each view column to a field name and to the DataSet's field index. Footer texts are built
 * lazily: each change that can alter them calls invalidateFooters, and the next footerText
 * rebuilds them. The rebuild computes the totals at once through DataSet::totals, or, with a
 * BackgroundQuery set, runs the totals statement there and fills the texts when it reports ready.
 * Edits go from setData straight to the DataSet's current row.
 */
#include "GridModel.h"

#include "DbError.h"

#include <functional>
#include <optional>

namespace {

// Footers are asked for while the list paints, where nothing may be thrown: a sum beyond what a
// number can hold leaves the figures empty.
std::optional<DataSet::Totals> totalsWithinRange(const std::function<DataSet::Totals()> &compute)
{
    try {
        return compute();
    } catch (const DecimalOverflow &) {
        qWarning("footer figures: a sum beyond the range of a number");
        return std::nullopt;
    }
}

} // namespace


GridModel::GridModel(DataSet *dataSet, QObject *parent)
    : QAbstractTableModel(parent)
    , m_dataSet(dataSet)
{
    connect(dataSet, &DataSet::reset, this, [this] {
        beginResetModel();
        applyColumns(); // the fields may differ after the query changed
        endResetModel();
        // Invalidated after the reset is complete, so a footer repaint prompted by footerChanged
        // reads the model's new state.
        invalidateFooters();
    });
    // Fetched rows are more rows of the same query, so the footers, which cover every row of the
    // query, are left as they are; inserted or removed rows below do change them.
    connect(dataSet, &DataSet::rowsFetched, this, [this](int first, int last) {
        beginInsertRows({}, first, last);
        endInsertRows();
    });
    connect(dataSet, &DataSet::rowsInserted, this, [this](int first, int last) {
        beginInsertRows({}, first, last);
        endInsertRows();
        invalidateFooters();
    });
    connect(dataSet, &DataSet::rowsRemoved, this, [this](int first, int last) {
        beginRemoveRows({}, first, last);
        endRemoveRows();
        invalidateFooters();
    });
    connect(dataSet, &DataSet::rowChanged, this, [this](int row) {
        // A changed row repaints all its columns in one notification.
        emit dataChanged(index(row, 0), index(row, columnCount() - 1));
        invalidateFooters();
    });
    applyColumns();
}

void GridModel::setColumns(const QList<GridColumn> &columns)
{
    // The column set is replaced as a whole, so the view is reset rather than told of each column.
    beginResetModel();
    m_columns = columns;
    applyColumns();
    endResetModel();
    invalidateFooters();
}

void GridModel::applyColumns()
{
    // Rebuilds m_visible and m_fieldOfColumn together from m_columns, or from every field of the
    // DataSet when no columns were set, one entry of each per view column.
    m_visible.clear();
    m_fieldOfColumn.clear();
    if (m_columns.isEmpty()) {
        for (const QString &field : m_dataSet->fieldNames())
            m_visible << GridColumn{field, field};
    } else {
        for (const GridColumn &c : std::as_const(m_columns)) {
            if (c.visible)
                m_visible << c;
        }
    }
    for (const GridColumn &c : std::as_const(m_visible))
        m_fieldOfColumn << m_dataSet->fieldIndex(c.field);
}

QList<GridColumn> GridModel::columns() const
{
    return m_visible;
}

// Only the column comes or goes: the other columns keep their widths and the rows their place.
void GridModel::setColumnShown(const QString &field, bool shown)
{
    int at = 0; // its place among the columns shown
    // Walks the columns in the order set, counting the shown ones before the match to find its
    // view position. Example: A shown, B hidden, C shown; showing B counts A, so B goes in at
    // position 1, between A and C. Fields match without regard to case; with no columns set,
    // m_columns is empty and nothing changes.
    for (GridColumn &c : m_columns) {
        if (c.field.compare(field, Qt::CaseInsensitive) != 0) {
            at += c.visible ? 1 : 0;
            continue;
        }
        // Already in the asked state: no notification, and the footers are kept.
        if (c.visible == shown)
            return;
        c.visible = shown;
        if (shown) {
            beginInsertColumns({}, at, at);
            m_visible.insert(at, c);
            m_fieldOfColumn.insert(at, m_dataSet->fieldIndex(c.field));
            endInsertColumns();
        } else {
            beginRemoveColumns({}, at, at);
            m_visible.removeAt(at);
            m_fieldOfColumn.removeAt(at);
            endRemoveColumns();
        }
        // A column that comes or goes can gain or lose the footer cells under it.
        invalidateFooters();
        return;
    }
}

QString GridModel::fieldOf(int column) const
{
    // An out-of-range column, -1 included, gives an empty name, which sort treats as no column.
    return column >= 0 && column < m_visible.size() ? m_visible[column].field : QString();
}

int GridModel::columnOf(const QString &field) const
{
    // Case-blind, as setColumnShown matches; -1 when the field is not shown, which the footers
    // read as no cell.
    for (int i = 0; i < m_visible.size(); ++i) {
        if (m_visible[i].field.compare(field, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

void GridModel::setFooterRows(const QList<QList<GridFooter>> &rows)
{
    m_footers = rows;
    invalidateFooters();
}

void GridModel::invalidateFooters()
{
    // Only marks the texts stale and signals; the work waits for the next footerText.
    m_footersValid = false;
    emit footerChanged();
}

void GridModel::setFootersInBackground(bool background)
{
    // The BackgroundQuery is created and connected once; turning background off deletes it, and
    // its connections go with it. Either way the footers are rebuilt on their next read.
    if (background && !m_background) {
        m_background = new BackgroundQuery(this);
        connect(m_background, &BackgroundQuery::ready, this, [this](const QVector<QVariant> &row) {
            // A result with no statement pending was superseded by a later rebuild, which resets
            // m_pendingTotals, and is ignored.
            if (!m_pendingTotals)
                return;
            // The statement is copied and the pending one cleared before computing, so each result
            // is used at most once.
            const DataSet::TotalsStatement statement = *m_pendingTotals;
            m_pendingTotals.reset();
            const std::optional<DataSet::Totals> totals =
                totalsWithinRange([&statement, &row] { return DataSet::totalsFrom(statement, row); });
            setFooterFigures(totals ? &*totals : nullptr);
            emit footerChanged();
        });
        connect(m_background, &BackgroundQuery::failed, this, [this](const QString &message) {
            qWarning("footer figures: %s", qPrintable(message));
            // On failure the footers stay without figures and are no longer reported as pending.
            m_footersPending = false;
        });
    } else if (!background && m_background) {
        delete m_background;
        m_background = nullptr;
    }
    invalidateFooters();
}

QString GridModel::footerText(int footerRow, int column) const
{
    // Footers are rebuilt on the first read after an invalidation, which is why a const read may
    // write them.
    if (!m_footersValid)
        const_cast<GridModel *>(this)->rebuildFooters();
    if (footerRow < 0 || footerRow >= m_footerTexts.size() || column < 0 || column >= m_footerTexts[footerRow].size())
        return {};
    return m_footerTexts[footerRow][column];
}

// Every figure of every footer row comes from one pass over the list.
QStringList GridModel::sumFields() const
{
    // Each summed field appears once, in the order the footers first name it, and its position is
    // its index into Totals::sums. Example: Sum Qty, Average Qty and Sum Amount give [Qty,
    // Amount], and the average of Qty reads sums[0]. Fields not shown are left out.
    QStringList fields;
    for (const QList<GridFooter> &footers : std::as_const(m_footers)) {
        for (const GridFooter &footer : footers) {
            const bool summed = footer.kind == GridFooter::Kind::Sum || footer.kind == GridFooter::Kind::Average;
            if (summed && columnOf(footer.field) >= 0 && !fields.contains(footer.field))
                fields << footer.field;
        }
    }
    return fields;
}

void GridModel::rebuildFooters()
{
    // Marked valid first, so footerText does not rebuild again meanwhile. Any background run and
    // pending statement are dropped, so an older result cannot land over the new one.
    m_footersValid = true;
    m_footersPending = false;
    m_pendingTotals.reset();
    if (m_background)
        m_background->cancel();
    // A closed or missing DataSet leaves only the fixed texts.
    if (!m_dataSet || !m_dataSet->isOpen()) {
        setFooterFigures(nullptr);
        return;
    }
    const QStringList fields = sumFields();
    // With a background query the figures stay empty and pending until ready. If no statement is
    // given or the run does not start, the totals are computed here, as without one.
    if (m_background) {
        m_pendingTotals = m_dataSet->totalsStatement(fields);
        if (m_pendingTotals && m_background->run(m_dataSet->database(), m_pendingTotals->sql, m_pendingTotals->params)) {
            m_footersPending = true;
            setFooterFigures(nullptr);
            return;
        }
        m_pendingTotals.reset();
    }
    const std::optional<DataSet::Totals> totals = totalsWithinRange([this, &fields] { return m_dataSet->totals(fields); });
    setFooterFigures(totals ? &*totals : nullptr);
}


// The footer texts with the figures of `totals`, or with none (a closed list, figures pending).
void GridModel::setFooterFigures(const DataSet::Totals *totals)
{
    // A call with figures ends a pending state; a call without keeps it, as rebuildFooters sets it
    // before calling with none.
    m_footersPending = m_footersPending && !totals;
    const QStringList fields = sumFields();
    m_footerTexts.clear();
    for (const QList<GridFooter> &footers : std::as_const(m_footers)) {
        // One text per shown column, empty where no footer stands.
        QStringList texts(m_visible.size());
        for (const GridFooter &footer : footers) {
            const int column = columnOf(footer.field);
            if (column < 0)
                continue;
            switch (footer.kind) {
            case GridFooter::Kind::Sum:
                texts[column] = totals ? totals->sums.value(fields.indexOf(footer.field)).toString() : QString();
                break;
            case GridFooter::Kind::Count:
                texts[column] = totals ? QString::number(totals->count) : QString();
                break;
            case GridFooter::Kind::Text:
                texts[column] = footer.text;
                break;
            case GridFooter::Kind::Average:
                // The sum over the row count, e.g. a sum of 10 over 4 rows is 10 / 4 in Decimal.
                // Zero rows show 0, and missing figures show nothing.
                if (totals && totals->count > 0)
                    texts[column] = (totals->sums.value(fields.indexOf(footer.field)) / Decimal(totals->count)).toString();
                else if (totals)
                    texts[column] = QStringLiteral("0");
                break;
            }
        }
        m_footerTexts << texts;
    }
}

int GridModel::rowCount(const QModelIndex &parent) const
{
    // A DataSet that is gone, which clears the QPointer, gives no rows.
    return parent.isValid() || !m_dataSet ? 0 : m_dataSet->rowCount();
}

int GridModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_visible.size());
}

QVariant GridModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || !m_dataSet)
        return {};
    // A column with no entry in the map reads as field -1.
    const int field = m_fieldOfColumn.value(index.column(), -1);
    switch (role) {
    case Qt::DisplayRole:
        return m_dataSet->text(index.row(), field);
    case Qt::TextAlignmentRole:
        // Numeric fields align right, all others left.
        return m_dataSet->isNumericField(field) ? QVariant(Qt::AlignRight | Qt::AlignVCenter)
                                                : QVariant(Qt::AlignLeft | Qt::AlignVCenter);
    // UserRole gives the raw value, where DisplayRole gives its text.
    case Qt::UserRole:
        return m_dataSet->value(index.row(), field);
    case Qt::EditRole:
        return m_editable ? QVariant(m_dataSet->text(index.row(), field)) : QVariant();
    default:
        return {};
    }
}

Qt::ItemFlags GridModel::flags(const QModelIndex &index) const
{
    Qt::ItemFlags flags = QAbstractTableModel::flags(index);
    // Editable only where the column maps to a field index of zero or more.
    if (m_editable && index.isValid() && m_fieldOfColumn.value(index.column(), -1) >= 0)
        flags |= Qt::ItemIsEditable;
    return flags;
}

bool GridModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!m_editable || role != Qt::EditRole || !index.isValid() || !m_dataSet)
        return false;
    const int field = m_fieldOfColumn.value(index.column(), -1);
    if (field < 0)
        return false;
    // Moving to another row posts the row being edited first; a refused post keeps the edit out.
    if (index.row() != m_dataSet->currentRow() && !m_dataSet->setCurrentRow(index.row()))
        return false;
    // An editor closed without a change leaves the row as it was, not in edit state.
    if (m_dataSet->text(index.row(), field) == value.toString())
        return true;
    try {
        // The DataSet takes the field by name; a DbError refuses the edit.
        m_dataSet->setValue(fieldOf(index.column()), value);
    } catch (const DbError &) {
        return false;
    }
    return true;
}

void GridModel::setCaption(int column, const QString &caption)
{
    if (column < 0 || column >= m_visible.size())
        return;
    m_visible[column].caption = caption;
    for (GridColumn &c : m_columns) {
        if (c.field == m_visible[column].field)
            c.caption = caption;
    }
    emit headerDataChanged(Qt::Horizontal, column, column);
}

QVariant GridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && section >= 0 && section < m_visible.size()) {
        if (role == Qt::DisplayRole)
            return m_visible[section].caption;
    }
    if (orientation == Qt::Vertical && role == Qt::DisplayRole)
        return section + 1;
    return {};
}

bool GridModel::canFetchMore(const QModelIndex &parent) const
{
    // Only the top level fetches; the DataSet decides whether rows remain.
    return !parent.isValid() && m_dataSet && m_dataSet->canFetchMore();
}

void GridModel::fetchMore(const QModelIndex &parent)
{
    if (!parent.isValid() && m_dataSet)
        m_dataSet->fetchMore();
}

void GridModel::sort(int column, Qt::SortOrder order)
{
    const QString field = fieldOf(column);
    // An unknown column does nothing; the DataSet does the ordering by field name.
    if (!field.isEmpty() && m_dataSet)
        m_dataSet->sortBy(field, order == Qt::AscendingOrder);
}
