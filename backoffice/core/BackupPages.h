#pragma once

#include <QObject>
#include <QSqlDatabase>
#include <QString>
#include <functional>

class QCheckBox;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QWidget;

// The backup page ("BeiFen") and the restore page ("HuiFu") of the maintenance window. The work
// itself is DatabaseBackup's and DatabaseRestore's; the pages choose the folder or the file, ask,
// show the busy state and tell the outcome.
class BackupPages : public QObject
{
    Q_OBJECT
public:
    // The folder and file dialogs; tests put their own choice in their place.
    using FolderChooser = std::function<QString(QWidget *parent, const QString &caption, const QString &startIn)>;
    using FileChooser =
        std::function<QString(QWidget *parent, const QString &caption, const QString &startIn, const QString &filter)>;

    static inline const QString FileFilter = QStringLiteral("Corvane数据库备份文件 (*.Dat)");

    BackupPages(QSqlDatabase db, QObject *parent = nullptr);

    QWidget *backupPage() const { return m_backupPage; }
    QWidget *restorePage() const { return m_restorePage; }

    // The program's folder: backups go into its DataBak unless another folder is chosen.
    void setProgramDir(const QString &programDir) { m_programDir = programDir; }
    QString defaultFolder() const;
    void setFolderChooser(FolderChooser chooser) { m_chooseFolder = std::move(chooser); }
    void setFileChooser(FileChooser chooser) { m_chooseFile = std::move(chooser); }

    void chooseFolderClicked();
    void backupClicked();
    void chooseFileClicked();
    void restoreClicked();

signals:
    void closeRequested();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildBackupPage();
    void buildRestorePage();
    // Shows the page's animation and keeps its buttons from being pressed while `work` runs.
    void busyWhile(QWidget *page, QProgressBar *animation, const std::function<void()> &work);

    QSqlDatabase m_db;
    QString m_programDir;
    FolderChooser m_chooseFolder;
    FileChooser m_chooseFile;
    QWidget *m_backupPage = nullptr;
    QWidget *m_restorePage = nullptr;
    QLineEdit *m_folder = nullptr;
    QProgressBar *m_backupAnimation = nullptr;
    QLineEdit *m_file = nullptr;
    QProgressBar *m_restoreAnimation = nullptr;
    QCheckBox *m_backupFirst = nullptr;
};
