#pragma once

#include <QList>
#include <QStringList>
#include <QVector>

class GridModel;

// What an export writes: the grid's visible columns as text, read once from the model so that
// every file format shows the same cells.
struct ExportTable
{
    QStringList captions;
    QVector<int> widths;   // pixels, as the grid shows them
    QVector<bool> numeric; // columns whose values are numbers
    QList<QStringList> rows;
    QList<QStringList> footers;

    // Footer sums and counts are numbers wherever they stand; fixed texts stay texts.
    QVector<bool> footerNumbers() const { return QVector<bool>(captions.size(), true); }
};

// The given model rows (all rows of the query when empty) with the footer rows.
// May throw DbError while fetching the rest of the query.
ExportTable exportTableOf(const GridModel &model, const QList<int> &rows);
