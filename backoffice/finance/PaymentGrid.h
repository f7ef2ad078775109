#pragma once

#include "common/db/GridModel.h"

#include <QStringList>
#include <QStyledItemDelegate>

// The receipts grid of the payment window: only the payment status and date take input. A
// status is one of the two words; a date that does not read as a date is refused with a word to
// the clerk, the cell keeping what it held.
class PaymentGridModel : public GridModel
{
    Q_OBJECT
public:
    using GridModel::GridModel;

    Qt::ItemFlags flags(const QModelIndex &index) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
};

// A date cell typed as text ("2010-08-01"), so that it can also be emptied.
class DateTextDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    void setEditorData(QWidget *editor, const QModelIndex &index) const override;
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override;
};
