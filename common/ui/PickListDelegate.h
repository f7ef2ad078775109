#pragma once

#include <QStringList>
#include <QStyledItemDelegate>

// A grid cell chosen from a fixed list of words, never typed: the editor is a combo box of the
// words, starting at the cell's word (or the first).
class PickListDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    PickListDelegate(QStringList items, QObject *parent);
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    void setEditorData(QWidget *editor, const QModelIndex &index) const override;
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override;

private:
    QStringList m_items;
};
