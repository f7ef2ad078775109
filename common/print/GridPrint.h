#pragma once

#include <QDate>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

class GridModel;
class QTextDocument;

// The grid print of the browser: title lines above the grid's visible columns, all rows of the
// query and the footer rows, as one table that the print preview lays out.
namespace GridPrint {

// "打印日期：" date "  制单：" operator, the line under a catalogue's title.
QString dateAndOperatorLine(const QDate &date, const QString &operatorName);

QString html(const GridModel &model, const QStringList &titleLines);
std::unique_ptr<QTextDocument> document(const GridModel &model, const QStringList &titleLines);

// Shows the print preview of a document; tests replace it to read what would be printed.
using PreviewRunner = std::function<void(QTextDocument &document)>;
void showPreview(QTextDocument &document);
// A list's print: its document under the title lines, shown by the runner (the print preview when
// it is empty). A failure to read the list is told by the error guard and nothing is shown.
void previewList(const GridModel &model, const QStringList &titleLines, const PreviewRunner &runner);

} // namespace GridPrint
