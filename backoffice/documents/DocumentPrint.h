#pragma once

#include "DocumentKinds.h"
#include "common/print/ReportData.h"

#include <QString>

class DocumentEntry;
class ReportOutput;
struct Session;

// Printing the documents of the document window: each page's print-settings row, title,
// template, amount and report variables, the refusals, and the runs on the two printers.
// No widgets: the output (printers and preview) is handed in.
namespace DocumentPrint {

inline const QString EmptyMessage = QStringLiteral("报表数据为空！");
inline const QString UnauditedMessage = QStringLiteral("未审核单据不能打印！");

// What one page prints as.
struct PagePrint
{
    QString documentName; // the PrinterSet row (MName)
    QString defaultTitle; // when the row gives no title; empty: the document's own kind
    QString templateBase; // the template's file name without its extension
};
PagePrint pagePrint(DocPage page);

// What a print takes from the running program.
struct PrintContext
{
    Session &session;        // CurOperName; CompanyName (takes what prints when it is empty)
    QString unauditedPrint;  // the setting CG_WSHPrint: "启用" prints unaudited documents
    QString programDir;      // the templates are in its folder "report"
    ReportOutput &output;
};

// The report of the document shown: variables, header, lines and partner.
ReportData reportData(DocumentEntry &entry, PrintContext &context);

// "打 印" and "单据打印" of a page: the document shown, by the page's print settings. False when
// refused or nothing went out (the reason was told). Database errors are thrown (DbError).
bool printDocument(DocumentEntry &entry, PrintContext &context);

// The page's standard template, which the designer edits (the sales page's too, never a client's).
QString templatePath(DocPage page, const QString &programDir);

// The file name of a client's own sales template as ClientMsg.frfName gives it; the older
// ".rmf" names keep their base name with our extension, a name without extension gets ours.
QString clientTemplateName(const QString &frfName);

} // namespace DocumentPrint
