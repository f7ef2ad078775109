#pragma once

#include "common/db/GridModel.h"

#include <QSet>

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

