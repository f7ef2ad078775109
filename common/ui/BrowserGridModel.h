#pragma once

#include "common/db/GridModel.h"

#include <QHash>
#include <functional>

// The grid model of the browser's lists. A header click orders the list by asking the database
// again (the list stays lazy: sorting in memory would read all of it first), and a code column
// may show the names its codes stand for.
class BrowserGridModel : public GridModel
{
    Q_OBJECT
public:
    using Sorter = std::function<void(const QString &field, bool ascending)>;

    using GridModel::GridModel;

    void setSorter(Sorter sorter) { m_sorter = std::move(sorter); }
    // The column of `field` shows names[code]; a code without a name shows itself.
    void setNames(const QString &field, QHash<QString, QString> names);

    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

private:
    Sorter m_sorter;
    QString m_namedField;
    QHash<QString, QString> m_names;
};
