#pragma once

#include <QByteArray>

struct ExportTable;

// The text formats of a grid export, each a whole file in UTF-8 (RTF in ASCII with \u escapes).
// Captions come first, then the rows, then the footer rows.
QByteArray htmlOf(const ExportTable &table);
QByteArray rtfOf(const ExportTable &table);
QByteArray tabTextOf(const ExportTable &table);
QByteArray csvOf(const ExportTable &table);
