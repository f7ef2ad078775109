#pragma once

#include <QByteArray>
#include <QString>

struct ExportTable;

// The text formats of a grid export, each a whole file in UTF-8 (RTF in ASCII with \u escapes).
// Captions come first, then the rows, then the footer rows.
QByteArray htmlOf(const ExportTable &table);
QByteArray rtfOf(const ExportTable &table);
QByteArray tabTextOf(const ExportTable &table);
QByteArray csvOf(const ExportTable &table);

// A cell of the comma- and tab-separated files as a spreadsheet may read it: a text that begins
// with "=", "+", "-", "@", a tab or a carriage return (after any blanks) would be taken for a
// formula (and run), so it gets a leading "'". A number of a numeric column stays as it is ("-12.5").
QString spreadsheetCell(const QString &text, bool number);
