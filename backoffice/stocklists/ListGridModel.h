#pragma once

#include "backoffice/masterdata/BrowserGridModel.h"

#include <QSet>

// The grid model of the movement lists: columns of outgoing kinds in red, and, where a list has a
// warranty date, every cell of a row whose warranty ended before today in red.
class ListGridModel : public BrowserGridModel
{
    Q_OBJECT
public:
    using BrowserGridModel::BrowserGridModel;

    void setRedFields(const QStringList &fields);
    void setExpiryField(const QString &field) { m_expiryField = field; }
    // Whether the row's warranty ended before today's date of the workstation.
    bool isExpired(int row) const;

    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    bool isRed(int column) const;

    QSet<QString> m_redFields; // lower case
    QString m_expiryField;
};
