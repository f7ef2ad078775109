#pragma once

#include "common/print/ReportData.h"

#include <QMap>
#include <QString>

class DataSet;
class ReportOutput;
class TFM_ICData;
struct PrinterSetRow;
struct Session;

// Printing the card document shown in the card operations window: its print-settings row, the
// refusals, the report variables and the run on the row's printer. No widgets: the output is
// handed in.
namespace CardDocumentPrint {

struct Document
{
    QString name;         // the PrinterSet row and the default title
    QString templateBase; // the template's name in the folder "report"
    DataSet &header;
    DataSet &lines;
    QMap<QString, QString> variables; // the document's own, besides the shared ones
};

struct Context
{
    Session &session;       // CurOperName; CompanyName (given the default when empty)
    QString unauditedPrint; // the setting CG_WSHPrint: "启用" prints open documents
    QString programDir;     // the templates are in its folder "report"
    ReportOutput &output;
};

// The report of the document (header, lines, the card shown), with the amount as the page shows it.
ReportData reportData(TFM_ICData &data, const Document &document, const QString &shownAmount, Context &context,
                      const PrinterSetRow &row);

// "打 印" and "单据打印": false when refused or nothing went out (the reason was told).
bool print(TFM_ICData &data, const Document &document, const QString &shownAmount, Context &context);

} // namespace CardDocumentPrint
