#pragma once

#include <QString>
#include <QStringList>
#include <functional>

class DataGrid;
class QFileDialog;

// The save dialog's filters, one per ExportFormat in the same order.
QStringList exportFilters();

// Shows the prepared save dialog; true when a file was chosen. Tests replace it to choose a name
// and a filter without showing the dialog; an empty runner restores the dialog.
using SaveDialogRunner = std::function<bool(QFileDialog &dialog)>;
void setSaveDialogRunner(SaveDialogRunner runner);

// Asks where to save the grid and in which format, then writes all its rows, or only the selected
// rows when the user selected some. A failure is reported to the user, nothing is thrown.
void ExportGrid(DataGrid *grid, const QString &suggestedName);
