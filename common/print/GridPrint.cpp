/*
 * Builds the grid's print as HTML: the title lines, then one table with the captions as header
 * cells, then every row and the footer rows, all taken from the model's export table. document()
 * sets that HTML on a ReportDocument. previewList hands the document to the runner or to the print
 * preview, and shows nothing when building it fails.
 */
#include "GridPrint.h"

#include "common/db/SqlDates.h"
#include "common/print/ReportDocument.h"
#include "common/ui/ErrorGuard.h"
#include "common/ui/ExportTable.h"

#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QTextDocument>

namespace GridPrint {

namespace {

// Each text is escaped. A cell is right aligned only when its column is flagged numeric. Columns
// past the flags, and every caption (the captions pass no flags), stay left aligned.
QString cells(const QStringList &texts, const QVector<bool> &numeric, const char *tag)
{
    QString row = QStringLiteral("<tr>");
    for (int c = 0; c < texts.size(); ++c) {
        const bool right = c < numeric.size() && numeric[c];
        row += QStringLiteral("<%1%2>%3</%1>")
                   .arg(QLatin1String(tag), right ? QStringLiteral(" align=\"right\"") : QString(),
                        texts[c].toHtmlEscaped());
    }
    return row + QStringLiteral("</tr>");
}

} // namespace

QString dateAndOperatorLine(const QDate &date, const QString &operatorName)
{
    return QStringLiteral("打印日期：") + SqlDates::dateText(date) + QStringLiteral("  制单：") + operatorName;
}

QString html(const GridModel &model, const QStringList &titleLines)
{
    const ExportTable table = exportTableOf(model, {});
    QString text = QStringLiteral("<html><body>");
    // HTML collapses runs of blanks. In the title each pair becomes a non-breaking space and a
    // blank. In the lines below it every blank becomes non-breaking, so those lines also do not
    // break at blanks.
    for (int i = 0; i < titleLines.size(); ++i) {
        // The first line is the title; the ones under it are smaller.
        // A run of blanks in the title stays as wide as typed.
        text += i == 0 ? QStringLiteral("<h2 align=\"center\">%1</h2>")
                             .arg(titleLines[i].toHtmlEscaped().replace(QStringLiteral("  "), QStringLiteral("&nbsp; ")))
                       : QStringLiteral("<p>%1</p>").arg(titleLines[i].toHtmlEscaped().replace(u' ', QStringLiteral("&nbsp;")));
    }
    text += QStringLiteral("<table border=\"1\" cellspacing=\"0\" cellpadding=\"2\" width=\"100%\">");
    text += cells(table.captions, {}, "th");
    for (const QStringList &row : table.rows)
        text += cells(row, table.numeric, "td");
    for (const QStringList &footer : table.footers)
        text += cells(footer, table.numeric, "td");
    return text + QStringLiteral("</table></body></html>");
}

std::unique_ptr<QTextDocument> document(const GridModel &model, const QStringList &titleLines)
{
    auto doc = std::make_unique<ReportDocument>();
    doc->setHtml(html(model, titleLines));
    return doc;
}

void showPreview(QTextDocument &document)
{
    QPrinter printer(QPrinter::HighResolution);
    QPrintPreviewDialog preview(&printer);
    // The preview asks for a repaint whenever its page setup changes, and the document is printed
    // again each time. The reference stays valid because exec() blocks until the dialog closes.
    QObject::connect(&preview, &QPrintPreviewDialog::paintRequested, &preview,
                     [&document](QPrinter *target) { document.print(target); });
    preview.exec();
}

void previewList(const GridModel &model, const QStringList &titleLines, const PreviewRunner &runner)
{
    std::unique_ptr<QTextDocument> printed;
    // When building fails, guarded returns false, so neither the runner nor the preview runs.
    if (!guarded([&] { printed = document(model, titleLines); }))
        return;
    if (runner)
        runner(*printed);
    else
        showPreview(*printed);
}

} // namespace GridPrint
