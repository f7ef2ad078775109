/*
 * Wraps GridModel so that one field's display texts are looked up in a code-to-name table. Header
 * sorts go to a sorter set by the caller, or to GridModel's own sort when none is set.
 */
#include "BrowserGridModel.h"

void BrowserGridModel::setNames(const QString &field, QHash<QString, QString> names)
{
    m_namedField = field;
    m_names = std::move(names);
    // With no rows, rowCount() - 1 would give an invalid index, so the signal is skipped.
    if (rowCount() > 0)
        emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1), {Qt::DisplayRole});
}

QVariant BrowserGridModel::data(const QModelIndex &index, int role) const
{
    const QVariant value = GridModel::data(index, role);
    if (role != Qt::DisplayRole || m_namedField.isEmpty() || !index.isValid()
        || fieldOf(index.column()).compare(m_namedField, Qt::CaseInsensitive) != 0)
        return value;
    const QString code = value.toString();
    return m_names.value(code, code);
}

void BrowserGridModel::sort(int column, Qt::SortOrder order)
{
    const QString field = fieldOf(column);
    // A column without a field is not sorted at all.
    if (field.isEmpty())
        return;
    if (m_sorter)
        m_sorter(field, order == Qt::AscendingOrder);
    else
        GridModel::sort(column, order);
}
