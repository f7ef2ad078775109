/*
 * Dispatches an export to the writer for the chosen format and names the formats' extensions.
 * exportGrid builds the ExportTable first, so a failure while fetching rows and a failure while
 * writing both end as a false return with a reason.
 */
#include "GridExport.h"

#include "ExportTable.h"
#include "ExportText.h"
#include "ExportXlsx.h"
#include "SavedFile.h"

#include <exception>

namespace {

bool writeTable(const ExportTable &table, ExportFormat format, const QString &path, QString *error)
{
    switch (format) {
    case ExportFormat::Xlsx:
        return writeXlsx(table, path, error);
    case ExportFormat::Html:
        return saveWhole(path, htmlOf(table), error);
    case ExportFormat::Rtf:
        return saveWhole(path, rtfOf(table), error);
    case ExportFormat::Txt:
        return saveWhole(path, tabTextOf(table), error);
    case ExportFormat::Csv:
        return saveWhole(path, csvOf(table), error);
    }
    *error = QStringLiteral("unknown export format");
    return false;
}

} // namespace

QString extensionOf(ExportFormat format)
{
    switch (format) {
    case ExportFormat::Xlsx:
        return QStringLiteral("xlsx");
    case ExportFormat::Html:
        return QStringLiteral("htm");
    case ExportFormat::Rtf:
        return QStringLiteral("rtf");
    case ExportFormat::Txt:
        return QStringLiteral("txt");
    case ExportFormat::Csv:
        return QStringLiteral("csv");
    }
    return {};
}

QString withExtension(const QString &name, ExportFormat format)
{
    const QString suffix = u'.' + extensionOf(format);
    // "Stock.XLSX" stays as it is for Xlsx, while "stock" becomes "stock.xlsx".
    return name.endsWith(suffix, Qt::CaseInsensitive) ? name : name + suffix;
}

bool exportGrid(const GridModel &model, const QList<int> &rows, ExportFormat format, const QString &path,
                QString *error)
{
    QString reason;
    bool ok = false;
    try {
        ok = writeTable(exportTableOf(model, rows), format, path, &reason);
    } catch (const std::exception &e) {
        reason = QString::fromUtf8(e.what());
    }
    if (!ok && error)
        *error = reason;
    return ok;
}
