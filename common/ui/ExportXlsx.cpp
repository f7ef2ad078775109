/*
 * Writes an ExportTable as a one-sheet xlsx workbook with libxlsxwriter. writeScratchWorkbook
 * builds it in a temporary directory through a SheetWriter that keeps the first failing call, and
 * writeXlsx then reads the scratch file back and saves its bytes to the target path with
 * saveWhole.
 */
#include "ExportXlsx.h"

#include "ExportTable.h"
#include "SavedFile.h"

#include "common/text/Decimal.h"

#include <QFile>
#include <QTemporaryDir>
#include <xlsxwriter.h>

namespace {

// Collects the first failure of a run of worksheet calls.
struct SheetWriter
{
    lxw_worksheet *sheet;
    lxw_format *bold;
    lxw_error failure = LXW_NO_ERROR;

    void check(lxw_error result)
    {
        // Later calls still run, but only the first error is kept, so the reason reported is where
        // writing first went wrong.
        if (failure == LXW_NO_ERROR)
            failure = result;
    }

    void writeCell(int row, int column, const QString &text, bool asNumber, lxw_format *format)
    {
        // An empty cell writes nothing and leaves the sheet cell blank, even in a numeric column.
        if (text.isEmpty())
            return;
        if (asNumber) {
            if (const auto number = Decimal::read(text)) {
                check(worksheet_write_number(sheet, lxw_row_t(row), lxw_col_t(column), number->toDouble(), format));
                return;
            }
        }
        // Text, and numeric-column text that does not read as a Decimal, goes in as a UTF-8
        // string.
        check(worksheet_write_string(sheet, lxw_row_t(row), lxw_col_t(column), text.toUtf8().constData(), format));
    }

    void writeRow(int row, const QStringList &cells, const QVector<bool> &numeric, lxw_format *format)
    {
        for (int c = 0; c < cells.size(); ++c)
            writeCell(row, c, cells[c], numeric.value(c), format);
    }
};

void fillSheet(SheetWriter &writer, const ExportTable &table)
{
    for (int c = 0; c < table.widths.size(); ++c) // Excel measures widths in characters of about 7 pixels
        writer.check(worksheet_set_column(writer.sheet, lxw_col_t(c), lxw_col_t(c), table.widths[c] / 7.0, nullptr));
    int row = 0;
    // The captions take row 0 in bold, the data rows follow from row 1, and the footer rows come
    // last, also bold.
    writer.writeRow(row++, table.captions, {}, writer.bold);
    for (const QStringList &cells : table.rows)
        writer.writeRow(row++, cells, table.numeric, nullptr);
    for (const QStringList &cells : table.footers)
        writer.writeRow(row++, cells, table.footerNumbers(), writer.bold);
}

// libxlsxwriter writes straight to its file, so it works on a scratch copy that is then saved whole.
bool writeScratchWorkbook(const ExportTable &table, const QString &scratch, QString *error)
{
    lxw_workbook *book = workbook_new(QFile::encodeName(scratch).constData());
    if (!book) {
        *error = QStringLiteral("cannot create the workbook");
        return false;
    }
    SheetWriter writer{workbook_add_worksheet(book, nullptr), workbook_add_format(book)};
    format_set_bold(writer.bold);
    fillSheet(writer, table);
    // The book is closed even after a failed call; the close's own error is reported only when no
    // earlier call failed.
    const lxw_error closed = workbook_close(book);
    const lxw_error failure = writer.failure != LXW_NO_ERROR ? writer.failure : closed;
    if (failure != LXW_NO_ERROR) {
        *error = QString::fromUtf8(lxw_strerror(failure));
        return false;
    }
    return true;
}

} // namespace

bool writeXlsx(const ExportTable &table, const QString &path, QString *error)
{
    QTemporaryDir scratchDir;
    if (!scratchDir.isValid()) {
        *error = scratchDir.errorString();
        return false;
    }
    const QString scratch = scratchDir.filePath(QStringLiteral("export.xlsx"));
    if (!writeScratchWorkbook(table, scratch, error))
        return false;
    QFile file(scratch);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = file.errorString();
        return false;
    }
    return saveWhole(path, file.readAll(), error);
}
