/*
 * Builds the backup and restore pages as two plain widgets and runs their work on the given
 * database connection. Backup writes the database into the chosen folder. Restore first checks the
 * chosen file, then asks for confirmation, then backs up the current data into the default folder
 * when asked, and only then restores. Each piece of work runs inside busyWhile, which disables the
 * page's buttons and shows its animation for the duration; any exception that escapes is turned
 * into a message by reportFailure. The folder and file dialogs are reached through m_chooseFolder
 * and m_chooseFile, which the constructor sets to the dialog helpers below.
 */
#include "BackupPages.h"

#include "common/db/BackupError.h"
#include "common/db/DatabaseBackup.h"
#include "common/ui/ErrorGuard.h"
#include "common/ui/NamedButton.h"
#include "common/ui/FileDialogs.h"
#include "common/ui/Prompt.h"
#include "db/DatabaseRestore.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QDir>
#include <QEvent>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

QLabel *label(const QString &text, const char *name)
{
    auto *l = new QLabel(text);
    l->setObjectName(QString::fromLatin1(name));
    return l;
}

// Path boxes are read-only, so their text changes only through the choose buttons and the page's
// own code.
QLineEdit *pathBox(const char *name)
{
    auto *edit = new QLineEdit;
    edit->setObjectName(QString::fromLatin1(name));
    edit->setReadOnly(true);
    return edit;
}

// The copying animation: a bar that runs for as long as the work does.
QProgressBar *animation(const char *name)
{
    auto *bar = new QProgressBar;
    bar->setObjectName(QString::fromLatin1(name));
    // A range of 0 to 0 makes the bar show a busy indicator instead of a percentage. The bar stays
    // hidden until busyWhile shows it.
    bar->setRange(0, 0);
    bar->setTextVisible(false);
    bar->hide();
    return bar;
}

QString chooseFolderInDialog(QWidget *parent, const QString &caption, const QString &startIn)
{
    QFileDialog dialog(parent, caption, startIn);
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly);
    FileDialogs::prepare(dialog);
    // An empty result means the dialog was cancelled or nothing was selected; callers then keep
    // the current path.
    return dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty() ? dialog.selectedFiles().first() : QString();
}

QString chooseFileInDialog(QWidget *parent, const QString &caption, const QString &startIn, const QString &filter)
{
    QFileDialog dialog(parent, caption, startIn, filter);
    // Only an existing file can be chosen.
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    FileDialogs::prepare(dialog);
    return dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty() ? dialog.selectedFiles().first() : QString();
}

// Tells a failure of the work being handled after the page's own words: a refusal or a tool's
// failure with its reason in a box of its own, a database error in the system's words.
void reportFailure(const QString &said)
{
    // Works only inside a catch block: the bare throw rethrows the exception being handled so it
    // can be sorted by type. BackupError is caught before std::exception, so a refusal shows its
    // own reason rather than the generic message.
    try {
        throw;
    } catch (const BackupError &refused) {
        qWarning("%s %s", qPrintable(said), qPrintable(refused.reason()));
        Prompt::instance().warn(said + u'\n' + refused.reason());
    } catch (const std::exception &failure) {
        ErrorGuard::reportCurrentExceptionAs(said + u'\n' + ErrorGuard::messageFor(failure));
    } catch (...) {
        ErrorGuard::reportCurrentExceptionAs(said);
    }
}

} // namespace

BackupPages::BackupPages(QSqlDatabase db, QObject *parent)
    : QObject(parent)
    , m_db(db)
    , m_chooseFolder(chooseFolderInDialog)
    , m_chooseFile(chooseFileInDialog)
{
    buildBackupPage();
    buildRestorePage();
}

QString BackupPages::defaultFolder() const
{
    // DataBak inside the program directory is used in three places: where the backup page starts,
    // where the file dialog starts, and as the target of the backup taken before a restore.
    return QDir(m_programDir).filePath(QStringLiteral("DataBak"));
}

void BackupPages::buildBackupPage()
{
    m_backupPage = new QWidget;
    m_backupPage->setObjectName(QStringLiteral("BeiFen"));
    // The filter lets the page reset its folder box each time it is shown.
    m_backupPage->installEventFilter(this);
    m_folder = pathBox("Edit1");
    auto *choose = namedButton(QStringLiteral("SpeedButton1"), QStringLiteral("选择目录"));
    m_backupAnimation = animation("Animate1");
    auto *start = namedButton(QStringLiteral("Button5"), QStringLiteral("开始备份"));
    auto *close = namedButton(QStringLiteral("Button6"), QStringLiteral("关  闭"));
    connect(choose, &QPushButton::clicked, this, &BackupPages::chooseFolderClicked);
    connect(start, &QPushButton::clicked, this, &BackupPages::backupClicked);
    connect(close, &QPushButton::clicked, this, &BackupPages::closeRequested);

    auto *folderRow = new QHBoxLayout;
    folderRow->addWidget(m_folder, 1);
    folderRow->addWidget(choose);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(start);
    buttons->addWidget(close);
    auto *layout = new QVBoxLayout(m_backupPage);
    layout->addWidget(label(QStringLiteral("请选择备份目录："), "Label3"));
    layout->addLayout(folderRow);
    layout->addWidget(m_backupAnimation);
    layout->addStretch();
    layout->addLayout(buttons);
}

void BackupPages::buildRestorePage()
{
    m_restorePage = new QWidget;
    m_restorePage->setObjectName(QStringLiteral("HuiFu"));
    auto *note = label(QStringLiteral("注：恢复后将覆盖现有数据，请恢复前做好备份！"), "Label4");
    note->setStyleSheet(QStringLiteral("color: red;"));
    note->setWordWrap(true);
    m_file = pathBox("Edit2");
    auto *choose = namedButton(QStringLiteral("SpeedButton2"), QStringLiteral("选择文件"));
    m_restoreAnimation = animation("Animate2");
    m_backupFirst = new QCheckBox(QStringLiteral("恢复前备份当前数据"));
    m_backupFirst->setObjectName(QStringLiteral("CheckBox2"));
    // Backing up before a restore is on by default.
    m_backupFirst->setChecked(true);
    auto *start = namedButton(QStringLiteral("Button7"), QStringLiteral("开始恢复"));
    auto *close = namedButton(QStringLiteral("Button8"), QStringLiteral("关  闭"));
    connect(choose, &QPushButton::clicked, this, &BackupPages::chooseFileClicked);
    connect(start, &QPushButton::clicked, this, &BackupPages::restoreClicked);
    connect(close, &QPushButton::clicked, this, &BackupPages::closeRequested);

    auto *fileRow = new QHBoxLayout;
    fileRow->addWidget(m_file, 1);
    fileRow->addWidget(choose);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(m_backupFirst);
    buttons->addStretch();
    buttons->addWidget(start);
    buttons->addWidget(close);
    auto *layout = new QVBoxLayout(m_restorePage);
    layout->addWidget(note);
    layout->addWidget(label(QStringLiteral("请选择将要恢复的备份文件："), "Label5"));
    layout->addLayout(fileRow);
    layout->addWidget(m_restoreAnimation);
    layout->addStretch();
    layout->addLayout(buttons);
}

// The backup folder starts at the program's DataBak whenever the page is shown.
bool BackupPages::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_backupPage && event->type() == QEvent::Show)
        m_folder->setText(QDir::toNativeSeparators(defaultFolder()));
    // The event is passed on unchanged; the filter only reacts to Show on the backup page.
    return QObject::eventFilter(watched, event);
}

void BackupPages::busyWhile(QWidget *page, QProgressBar *animation, const std::function<void()> &work)
{
    // Every button on the page is disabled while the work runs, including close and the choose
    // button.
    const QList<QAbstractButton *> buttons = page->findChildren<QAbstractButton *>();
    for (QAbstractButton *b : buttons)
        b->setEnabled(false);
    animation->show();
    auto restore = [&] {
        animation->hide();
        for (QAbstractButton *b : buttons)
            b->setEnabled(true);
    };
    // On an exception the page is restored before rethrowing, so the buttons come back and the
    // caller can report the failure.
    try {
        work();
    } catch (...) {
        restore();
        throw;
    }
    restore();
}

void BackupPages::chooseFolderClicked()
{
    // The dialog starts in the folder now shown, and a cancel leaves the box unchanged.
    const QString chosen = m_chooseFolder(m_backupPage, QStringLiteral("请选择备份目录"), m_folder->text());
    if (!chosen.isEmpty())
        m_folder->setText(QDir::toNativeSeparators(chosen));
}

void BackupPages::backupClicked()
{
    // The box shows native separators, and these are converted back before writing. An empty box
    // is passed to writeInto as it is.
    const QString folder = QDir::fromNativeSeparators(m_folder->text().trimmed());
    try {
        // Success is announced only when writeInto returned normally; any exception becomes
        // "备份失败！" with its reason.
        busyWhile(m_backupPage, m_backupAnimation, [&] { DatabaseBackup::writeInto(m_db, folder); });
    } catch (...) {
        reportFailure(QStringLiteral("备份失败！"));
        return;
    }
    Prompt::instance().inform(QStringLiteral("备份成功！"));
}

void BackupPages::chooseFileClicked()
{
    // The file dialog always starts in the default folder, whatever the box holds, and offers only
    // FileFilter.
    const QString chosen = m_chooseFile(m_restorePage, QStringLiteral("选择备份文件"), defaultFolder(), FileFilter);
    if (!chosen.isEmpty())
        m_file->setText(QDir::toNativeSeparators(chosen));
}

void BackupPages::restoreClicked()
{
    const QString file = QDir::fromNativeSeparators(m_file->text().trimmed());
    // Unlike backup, restore refuses an empty path before any work is done.
    if (file.isEmpty()) {
        Prompt::instance().inform(QStringLiteral("请选择备份文件！"));
        return;
    }
    // Every check that can refuse, before the question and before anything is written.
    std::unique_ptr<DatabaseRestore::CheckedBackup> checked;
    try {
        busyWhile(m_restorePage, m_restoreAnimation, [&] { checked = DatabaseRestore::check(m_db, file); });
    } catch (...) {
        reportFailure(QStringLiteral("恢复失败！"));
        return;
    }
    // The question is asked only after the check has passed, and it names the file in native form.
    // Declining returns before anything is written.
    if (!Prompt::instance().confirm(QStringLiteral("确定要用备份文件“%1”恢复数据吗？\n恢复后当前的全部数据将被备份中的数据替换！")
                                        .arg(QDir::toNativeSeparators(file))))
        return;
    try {
        busyWhile(m_restorePage, m_restoreAnimation, [&] {
            // The backup taken before a restore goes to the default folder, not to the folder
            // shown on the backup page.
            if (m_backupFirst->isChecked()) {
                try {
                    DatabaseBackup::writeInto(m_db, defaultFolder());
                } catch (const std::exception &failure) {
                    qWarning("the backup before the restore failed: %s", failure.what());
                    const auto *refused = dynamic_cast<const BackupError *>(&failure);
                    throw BackupError(QStringLiteral("恢复前备份当前数据失败，没有恢复任何数据：")
                                      + (refused ? refused->reason() : ErrorGuard::messageFor(failure)));
                }
            }
            // Runs inside the same busy period as the backup before it, so the buttons stay
            // disabled across both steps.
            DatabaseRestore::restore(m_db, *checked);
        });
    } catch (...) {
        reportFailure(QStringLiteral("恢复失败！"));
        return;
    }
    Prompt::instance().inform(QStringLiteral("恢复成功！"));
}
