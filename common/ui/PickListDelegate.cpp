/*
 * Edits a cell through a combo box of the fixed words and writes the chosen word back as the
 * cell's edit value.
 */
#include "PickListDelegate.h"

#include <QComboBox>

PickListDelegate::PickListDelegate(QStringList items, QObject *parent)
    : QStyledItemDelegate(parent)
    , m_items(std::move(items))
{
}

QWidget *PickListDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &, const QModelIndex &) const
{
    auto *box = new QComboBox(parent);
    box->addItems(m_items);
    return box;
}

void PickListDelegate::setEditorData(QWidget *editor, const QModelIndex &index) const
{
    auto *box = static_cast<QComboBox *>(editor);
    // findText gives -1 for a word not in the list, and the max turns that into the first word.
    box->setCurrentIndex(std::max<int>(0, box->findText(index.data(Qt::DisplayRole).toString())));
}

void PickListDelegate::setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const
{
    model->setData(index, static_cast<QComboBox *>(editor)->currentText(), Qt::EditRole);
}
