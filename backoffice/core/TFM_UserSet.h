#pragma once

#include <QDialog>
#include <QSqlDatabase>
#include <QStringList>

class QAction;
class QCheckBox;
class QTabWidget;
class QTreeWidget;

// The operators' rights editor: ticks the modules and warehouses of one
// operator at a time.
class TFM_UserSet : public QDialog
{
    Q_OBJECT
public:
    explicit TFM_UserSet(QSqlDatabase db, QWidget *parent = nullptr);

    // Choosing an operator shows that operator's ticks.
    void chooseOperator();
    // "确 定": writes the ticks for the operator chosen last.
    void save();
    // "复制权限" / "粘贴权限". Names are carried, so a changed module list still
    // ticks the right items.
    void copyRights();
    void pasteRights();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void fill();
    static void tickAll(QTreeWidget *list, bool ticked);
    static QStringList ticked(QTreeWidget *list);

    QSqlDatabase m_db;
    QTabWidget *m_book;
    QTreeWidget *m_operators;
    QTreeWidget *m_modules;
    QTreeWidget *m_warehouses;
    QCheckBox *m_full;
    QAction *m_paste = nullptr;
    QString m_chosenNo;
    QStringList m_copied;
};
