#pragma once

#include <QDialog>
#include <QSqlDatabase>

class BackupPages;
class InitialisePage;
class QDateEdit;
class QStackedWidget;

// The maintenance window of the accounts: initialisation, opening of the accounts, backup and
// restore, one page each.
class TFM_ChuShiHua : public QDialog
{
    Q_OBJECT
public:
    enum Page { InitialisePage = 0, OpenAccountsPage = 1, BackupPage = 2, RestorePage = 3 };

    explicit TFM_ChuShiHua(QSqlDatabase db, QWidget *parent = nullptr);

    // The main menu's "启用帐套...": page 1 with its own caption; the caller then runs exec().
    void showOpenAccounts();
    void setPage(Page page);
    ::InitialisePage *initialisePage() const { return m_initialise; }
    BackupPages *backupPages() const { return m_backupPages; }

    // "启用帐套": opens the accounts with the chosen date, tells the user and asks the program
    // to end, since the running windows still hold the closed state.
    void openAccountsClicked();

signals:
    void programMustEnd();

protected:
    void showEvent(QShowEvent *event) override;

private:
    QWidget *buildOpenAccountsPage();
    void preparePage();

    QSqlDatabase m_db;
    QStackedWidget *m_book;
    QDateEdit *m_openingDate = nullptr;
    ::InitialisePage *m_initialise;
    BackupPages *m_backupPages = nullptr;
};
