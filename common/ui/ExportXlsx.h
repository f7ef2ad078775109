#pragma once

#include <QString>

struct ExportTable;

// Writes the table as a workbook of one sheet: numbers of numeric columns as numbers, everything
// else as text. False with the reason when the file cannot be written.
bool writeXlsx(const ExportTable &table, const QString &path, QString *error);
