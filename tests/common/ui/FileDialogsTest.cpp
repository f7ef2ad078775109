// The program's file dialogs speak Chinese and write a file's date and size as in China, whatever
// the machine's locale (Qt's own dialog writes them in the machine's, English on CI).

#include "common/text/ProgramLocale.h"
#include "common/ui/FileDialogs.h"

#include <QDateTime>
#include <QFile>
#include <QFileDialog>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>
#include <algorithm>
#include <gtest/gtest.h>

namespace {

// The dialog's list row of the file, once the dialog has read the folder.
QModelIndex rowOf(QTreeView &list, const QString &name)
{
    QModelIndex found;
    (void)QTest::qWaitFor([&] { // the caller checks what was found
        const QAbstractItemModel *model = list.model();
        for (int row = 0; row < model->rowCount(list.rootIndex()); ++row) {
            const QModelIndex index = model->index(row, 0, list.rootIndex());
            if (index.data().toString() == name)
                found = index;
        }
        return found.isValid();
    });
    return found;
}

TEST(FileDialogsTest, TheFileListIsWrittenAsInChina)
{
    const auto restore = qScopeGuard([before = QLocale()] { QLocale::setDefault(before); });
    ProgramLocale::SetLocaleFormats(); // as both programs start
    QTemporaryDir folder;
    const QString name = QStringLiteral("商品资料.csv");
    QFile file(folder.filePath(name));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray(2048, 'x'));
    file.close();
    const QDateTime modified(QDate(2023, 4, 5), QTime(14, 7));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    ASSERT_TRUE(file.setFileTime(modified, QFileDevice::FileModificationTime));
    file.close();

    QFileDialog dialog;
    FileDialogs::prepare(dialog);
    dialog.setDirectory(folder.path());
    dialog.show();
    auto *list = dialog.findChild<QTreeView *>(QStringLiteral("treeView"));
    ASSERT_TRUE(list);
    const QModelIndex row = rowOf(*list, name);
    ASSERT_TRUE(row.isValid());
    const QString date = row.siblingAtColumn(3).data().toString();
    EXPECT_EQ(date, ProgramLocale::locale().toString(modified, QLocale::ShortFormat));
    EXPECT_TRUE(date.startsWith(QStringLiteral("2023"))) << date.toStdString();
    EXPECT_EQ(row.siblingAtColumn(1).data().toString(), ProgramLocale::locale().formattedDataSize(2048));
    const QString type = row.siblingAtColumn(2).data().toString(); // "CSV 文档", from the program's locale
    EXPECT_TRUE(std::any_of(type.begin(), type.end(), [](QChar c) { return c.unicode() >= 0x4E00; })) << type.toStdString();
    if (ProgramLocale::InstallQtTranslations()) { // Qt's Chinese texts (qt6-translations-l10n)
        EXPECT_EQ(list->model()->headerData(3, Qt::Horizontal).toString(), QStringLiteral("修改日期"));
    }
}

} // namespace
