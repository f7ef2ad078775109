/*
 * Builds the three grids of the promotions window over the datasets it is handed: two scheme lists
 * that share one column layout and one footer, and the special price's lines. Each grid gets its
 * model with its columns set before a DataGrid wraps it, and each scheme list's current row is
 * highlighted. Editing of the lines is narrowed in two ways: PromotionLinesModel turns editing off
 * for every field outside TypedLineFields, and the limit-mode column takes its value from a pick
 * list of the PromotionValues limit modes.
 */
#include "PromotionGrids.h"

#include "PromotionValues.h"

#include "common/ui/DataGrid.h"
#include "common/ui/HighlightCurrentRow.h"
#include "common/ui/PickListDelegate.h"

#include <QTableView>

namespace {

// These are the only line fields PromotionLinesModel::flags leaves editable; every other line
// column stays read-only even though the model is set editable.
const QSet<QString> TypedLineFields = {QStringLiteral("FXLFangShi"), QStringLiteral("FTeJia"), QStringLiteral("FXL_GSL")};

// Only the third column differs between the two lists: a special price shows whom it is for, and a
// discount shows its whole-shop rate.
QList<GridColumn> schemeColumns(bool special)
{
    QList<GridColumn> columns = {
        {QStringLiteral("CXBH"), QStringLiteral("促销单号"), 150},
        {QStringLiteral("CXName"), QStringLiteral("促销名称"), 160},
        special ? GridColumn{QStringLiteral("FDuiXiang"), QStringLiteral("适用对象"), 120}
                : GridColumn{QStringLiteral("ZKL"), QStringLiteral("全场折扣率"), 80},
        {QStringLiteral("YXJiBie"), QStringLiteral("促销优先级"), 70},
        {QStringLiteral("sDate"), QStringLiteral("开始日期"), 90},
        {QStringLiteral("eDate"), QStringLiteral("结束日期"), 90},
        {QStringLiteral("sTime"), QStringLiteral("开始时间"), 70},
        {QStringLiteral("eTime"), QStringLiteral("结束时间"), 70},
    };
    // Seven weekday columns follow, one per caption: day 0 gives field sWeek1 with the first
    // caption, and day 6 gives sWeek7 with the last.
    const QStringList days = {QStringLiteral("星期一"), QStringLiteral("星期二"), QStringLiteral("星期三"),
                              QStringLiteral("星期四"), QStringLiteral("星期五"), QStringLiteral("星期六"),
                              QStringLiteral("星期日")};
    for (int day = 0; day < days.size(); ++day)
        columns.append({QStringLiteral("sWeek%1").arg(day + 1), days[day], 50});
    columns.append({QStringLiteral("isQY"), QStringLiteral("启用"), 40});
    columns.append({QStringLiteral("FMemo"), QStringLiteral("备注"), 150});
    return columns;
}

// The name is handed to DataGrid, so each of the two scheme lists gets its own name.
DataGrid *schemeGrid(const QString &name, DataSet *schemes, bool special, QWidget *parent)
{
    auto *model = new GridModel(schemes);
    model->setColumns(schemeColumns(special));
    // There is one footer row: a text label under the number column and the row count under the
    // name column.
    model->setFooterRows({{{QStringLiteral("CXBH"), GridFooter::Kind::Text, QStringLiteral("记录数量：")},
                           {QStringLiteral("CXName"), GridFooter::Kind::Count, {}}}});
    auto *grid = new DataGrid(name, model, parent);
    HighlightCurrentRow::apply(grid->view());
    return grid;
}

} // namespace

namespace PromotionGrids {

DataGrid *discountSchemes(DataSet *schemes, QWidget *parent)
{
    return schemeGrid(QStringLiteral("DBGridEh1"), schemes, false, parent);
}

DataGrid *specialPriceSchemes(DataSet *schemes, QWidget *parent)
{
    return schemeGrid(QStringLiteral("DBGridEh2"), schemes, true, parent);
}

DataGrid *specialPriceLines(DataSet *lines, QWidget *parent)
{
    auto *model = new PromotionLinesModel(lines);
    model->setColumns({
        {QStringLiteral("Fincode"), QStringLiteral("编号"), 100},
        {QStringLiteral("FName"), QStringLiteral("名称"), 160},
        {QStringLiteral("FGuGe"), QStringLiteral("规格型号"), 100},
        {QStringLiteral("FUnit"), QStringLiteral("单位"), 50},
        {QStringLiteral("FLSJ"), QStringLiteral("零售价"), 70},
        {QStringLiteral("FPFJ"), QStringLiteral("批发价"), 70},
        {QStringLiteral("FHYJ"), QStringLiteral("会员价"), 70},
        {QStringLiteral("FXLFangShi"), QStringLiteral("限量方式"), 90},
        {QStringLiteral("FTeJia"), QStringLiteral("促销价格"), 80},
        {QStringLiteral("FXL_GSL"), QStringLiteral("限量"), 70},
    });
    // Editing is switched on for the whole model, and flags() then narrows it to TypedLineFields.
    model->setEditable(true);
    auto *grid = new DataGrid(QStringLiteral("DBGridEh3"), model, parent);
    // The limit mode is chosen from its four words, never typed.
    grid->view()->setItemDelegateForColumn(model->columnOf(QStringLiteral("FXLFangShi")),
                                           new PickListDelegate(PromotionValues::limitModes(), grid->view()));
    // Editing starts on a key press or on a click into a selected cell, but not on a double click.
    // That leaves double-click to the window's own handler on this view.
    grid->view()->setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed
                                  | QAbstractItemView::SelectedClicked);
    return grid;
}

} // namespace PromotionGrids

// The base flags are kept, and only the editable bit is cleared for columns whose field is not
// typed. Selection and enabled state stay as GridModel gives them.
Qt::ItemFlags PromotionLinesModel::flags(const QModelIndex &index) const
{
    Qt::ItemFlags f = GridModel::flags(index);
    if (!TypedLineFields.contains(fieldOf(index.column())))
        f &= ~Qt::ItemIsEditable;
    return f;
}
