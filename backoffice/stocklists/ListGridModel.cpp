/*
 * Turns grid text red in two cases: cells and headers of columns whose field is in the red set,
 * and every cell of a row whose expiry date is before today. All other roles and cells are
 * answered by BrowserGridModel.
 */
#include "ListGridModel.h"

#include "common/db/SqlDates.h"

#include <QBrush>

void ListGridModel::setRedFields(const QStringList &fields)
{
    // Each call replaces the set; fields are lower-cased so matching ignores case.
    m_redFields.clear();
    for (const QString &field : fields)
        m_redFields.insert(field.toLower());
}

bool ListGridModel::isRed(int column) const
{
    return m_redFields.contains(fieldOf(column).toLower());
}

bool ListGridModel::isExpired(int row) const
{
    // With no expiry field or no data set, no row counts as expired.
    if (m_expiryField.isEmpty() || !dataSet())
        return false;
    const int column = dataSet()->fieldIndex(m_expiryField);
    if (column < 0 || row < 0 || row >= dataSet()->rowCount())
        return false;
    const QDate until = SqlDates::toDate(dataSet()->value(row, column));
    return until.isValid() && until < QDate::currentDate();
}

QVariant ListGridModel::data(const QModelIndex &index, int role) const
{
    if (role == Qt::ForegroundRole && index.isValid() && (isRed(index.column()) || isExpired(index.row())))
        return QBrush(Qt::red);
    return BrowserGridModel::data(index, role);
}

QVariant ListGridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role == Qt::ForegroundRole && orientation == Qt::Horizontal && isRed(section))
        return QBrush(Qt::red);
    return BrowserGridModel::headerData(section, orientation, role);
}
