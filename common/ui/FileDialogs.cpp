#include "FileDialogs.h"

#include "common/text/ProgramLocale.h"

#include <QFileDialog>
#include <QFileSystemModel>
#include <QIdentityProxyModel>

namespace {

// The dialog's file list with the modification time and the size in the program's locale: Qt's
// file model writes both in the machine's locale, which is English on many a shop's computer.
class LocalizedFileList : public QIdentityProxyModel
{
public:
    using QIdentityProxyModel::QIdentityProxyModel;

    QVariant data(const QModelIndex &index, int role) const override
    {
        const auto *files = qobject_cast<const QFileSystemModel *>(sourceModel());
        if (role != Qt::DisplayRole || !files || !index.isValid())
            return QIdentityProxyModel::data(index, role);
        const QModelIndex file = mapToSource(index);
        const QLocale locale = ProgramLocale::locale();
        if (index.column() == DateColumn)
            return locale.toString(files->lastModified(file), QLocale::ShortFormat);
        if (index.column() == SizeColumn && !files->isDir(file))
            return locale.formattedDataSize(files->size(file));
        return QIdentityProxyModel::data(index, role);
    }

private:
    // QFileSystemModel's columns: name, size, type, date modified.
    static constexpr int SizeColumn = 1;
    static constexpr int DateColumn = 3;
};

} // namespace

namespace FileDialogs {

void prepare(QFileDialog &dialog)
{
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setProxyModel(new LocalizedFileList(&dialog));
}

namespace {

// The file chosen in the program's dialog: an existing one to open, or any name to save under.
QString chosenFile(QWidget *parent, const QString &caption, const QString &filter, QFileDialog::AcceptMode mode,
                   QFileDialog::Options options = {})
{
    QFileDialog dialog(parent, caption, {}, filter);
    prepare(dialog);
    dialog.setAcceptMode(mode);
    dialog.setFileMode(mode == QFileDialog::AcceptOpen ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    dialog.setOptions(dialog.options() | options);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().constFirst();
}

} // namespace

QString openFileName(QWidget *parent, const QString &caption, const QString &filter)
{
    return chosenFile(parent, caption, filter, QFileDialog::AcceptOpen);
}

QString saveFileName(QWidget *parent, const QString &caption, const QString &filter)
{
    return chosenFile(parent, caption, filter, QFileDialog::AcceptSave);
}

QString usedOrNewFileName(QWidget *parent, const QString &caption, const QString &filter)
{
    return chosenFile(parent, caption, filter, QFileDialog::AcceptSave, QFileDialog::DontConfirmOverwrite);
}

} // namespace FileDialogs
