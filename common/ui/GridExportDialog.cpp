/*
 * Runs the save dialog for a grid export and then exports. askTarget asks for a file and a format,
 * derives the final name, and checks an existing file with the user; ExportGrid then writes the
 * grid's selected rows, or all of them, and warns on failure. A runner set through
 * setSaveDialogRunner stands in for the dialog's exec.
 */
#include "GridExportDialog.h"

#include "DataGrid.h"
#include "FileDialogs.h"
#include "GridExport.h"
#include "Prompt.h"

#include "common/db/GridModel.h"

#include <QFileDialog>
#include <QFileInfo>
#include <optional>

namespace {

const QString FailureText = QStringLiteral("保存文件发生异常,请检查是否有重名文件并且该文件没有被打开!");

SaveDialogRunner &dialogRunner()
{
    static SaveDialogRunner runner;
    return runner;
}

bool runDialog(QFileDialog &dialog)
{
    if (dialogRunner())
        return dialogRunner()(dialog);
    return dialog.exec() == QDialog::Accepted;
}

struct SaveTarget
{
    QString path;
    ExportFormat format = ExportFormat::Xlsx;
};

// The extension is appended after the dialog has closed, so the dialog cannot ask about
// overwriting the final name; it is asked here instead.
bool mayWrite(const QString &path)
{
    if (!QFileInfo::exists(path))
        return true;
    return Prompt::instance().confirm(QFileInfo(path).fileName() + QStringLiteral(" 已存在。\n要替换它吗?"),
                                      QStringLiteral("确认另存为"));
}

std::optional<SaveTarget> askTarget(QWidget *parent, const QString &suggestedName)
{
    QFileDialog dialog(parent);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    FileDialogs::prepare(dialog);
    dialog.setNameFilters(exportFilters());
    dialog.selectFile(suggestedName);
    if (!runDialog(dialog) || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    // The chosen filter's position is taken as the format, so exportFilters must list the formats
    // in the enum's order; a filter not found gives -1, clamped to 0, which is Xlsx. Picking the
    // fifth filter with the name "stock" gives Csv and "stock.csv".
    const int filter = int(qMax(qsizetype(0), exportFilters().indexOf(dialog.selectedNameFilter())));
    const auto format = ExportFormat(filter);
    const QString path = withExtension(dialog.selectedFiles().constFirst(), format);
    if (!mayWrite(path))
        return std::nullopt;
    return SaveTarget{path, format};
}

} // namespace

QStringList exportFilters()
{
    return {QStringLiteral("Excel表格(*.xlsx *.XLSX)"), QStringLiteral("HTML文档(*.htm *.HTM)"),
            QStringLiteral("RTF格式(*.rtf *.RTF)"), QStringLiteral("纯文本文件(*.txt *.TXT)"),
            QStringLiteral("逗号分隔文本格式(*.csv *.CSV)")};
}

void setSaveDialogRunner(SaveDialogRunner runner)
{
    dialogRunner() = std::move(runner);
}

void ExportGrid(DataGrid *grid, const QString &suggestedName)
{
    const std::optional<SaveTarget> target = askTarget(grid->window(), suggestedName);
    if (!target)
        return;
    // selectedRows is empty unless two or more rows are picked, so with only the current row the
    // whole query is exported.
    if (!exportGrid(*grid->model(), grid->selectedRows(), target->format, target->path, nullptr))
        Prompt::instance().warn(FailureText);
}
