#pragma once

#include <QList>
#include <QString>

class GridModel;

// The file formats a grid can be saved in, in the order the save dialog offers them.
enum class ExportFormat { Xlsx, Html, Rtf, Txt, Csv };

// The extension of the format, without the dot: xlsx, htm, rtf, txt, csv.
QString extensionOf(ExportFormat format);

// The name with "." and the format's extension appended, unless it already ends with them in any
// letter case. A name that merely ends in the letters ("stockcsv") still gets ".csv".
QString withExtension(const QString &name, ExportFormat format);

// Writes the grid's visible columns: captions, then the given model rows (all rows of the query
// when empty), then the footer rows. The file is replaced whole or not at all; false with the
// reason on any failure.
bool exportGrid(const GridModel &model, const QList<int> &rows, ExportFormat format, const QString &path,
                QString *error);
