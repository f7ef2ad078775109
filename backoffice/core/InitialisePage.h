#pragma once

#include <QSqlDatabase>
#include <QStringList>
#include <QWidget>

class QCheckBox;
class QProgressBar;
class QTreeWidget;

// Page "CSH" of the accounts' maintenance window: the data initialisation. The user ticks the
// groups of data to keep; everything else is emptied after a question, with a backup first
// when asked for.
class InitialisePage : public QWidget
{
    Q_OBJECT
public:
    explicit InitialisePage(QSqlDatabase db, QWidget *parent = nullptr);

    // The program's folder; the backup goes into its DataBak.
    void setProgramDir(const QString &programDir) { m_programDir = programDir; }

    // "开始初始化".
    void startClicked();

signals:
    // Emptied and committed: the running windows hold what is gone, so the program must end.
    void initialised();
    void closeRequested();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void fillList();
    QStringList groupsToEmpty() const;

    QSqlDatabase m_db;
    QString m_programDir;
    QTreeWidget *m_list;
    QProgressBar *m_progress;
    QCheckBox *m_backup;
};
