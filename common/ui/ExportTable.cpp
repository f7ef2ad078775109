/*
 * Reads a grid model once into an ExportTable: captions, widths and numeric flags from the model's
 * columns, then the cell texts of the chosen rows, then the footer texts, all as the model
 * displays them.
 */
#include "ExportTable.h"

#include "common/db/GridModel.h"

namespace {

QStringList rowTexts(const GridModel &model, int row)
{
    QStringList texts;
    for (int column = 0; column < model.columnCount(); ++column)
        texts << model.data(model.index(row, column)).toString();
    return texts;
}

} // namespace

ExportTable exportTableOf(const GridModel &model, const QList<int> &rows)
{
    DataSet *dataSet = model.dataSet();
    // "All rows" means the whole query, not only the part the grid has fetched so far.
    if (rows.isEmpty() && dataSet)
        dataSet->fetchAll();

    ExportTable table;
    for (const GridColumn &column : model.columns()) {
        table.captions << column.caption;
        table.widths << column.width;
        // Without a DataSet no column counts as numeric.
        table.numeric << (dataSet && dataSet->isNumericField(dataSet->fieldIndex(column.field)));
    }
    if (rows.isEmpty()) {
        for (int row = 0; row < model.rowCount(); ++row)
            table.rows << rowTexts(model, row);
    } else {
        // Rows are taken in the given order; one outside the model's rows is skipped, and one
        // listed twice is written twice.
        for (int row : rows) {
            if (row >= 0 && row < model.rowCount())
                table.rows << rowTexts(model, row);
        }
    }
    for (int footer = 0; footer < model.footerRowCount(); ++footer) {
        QStringList texts;
        for (int column = 0; column < model.columnCount(); ++column)
            texts << model.footerText(footer, column);
        table.footers << texts;
    }
    return table;
}
