#pragma once

#include "common/db/GridModel.h"

#include <QSet>
#include <QStyledItemDelegate>

class DataGrid;
class QWidget;

// The grids of the promotions window: the read-only scheme lists and the special price's lines,
// of which only the limit mode, the special price and the limit are typed.
namespace PromotionGrids {

DataGrid *discountSchemes(DataSet *schemes, QWidget *parent);
DataGrid *specialPriceSchemes(DataSet *schemes, QWidget *parent);
DataGrid *specialPriceLines(DataSet *lines, QWidget *parent);

} // namespace PromotionGrids

class PromotionLinesModel : public GridModel
{
    Q_OBJECT
public:
    using GridModel::GridModel;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
};

// The limit mode is chosen from its four words, never typed.
class LimitModeDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    void setEditorData(QWidget *editor, const QModelIndex &index) const override;
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override;
};
