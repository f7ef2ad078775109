#pragma once

#include <QDialog>
#include <QSqlDatabase>

class QComboBox;
class QLineEdit;
struct TillSession;

// The cashier's own password change: the old password, the new one twice.
class TFM_EditPass : public QDialog
{
    Q_OBJECT
public:
    TFM_EditPass(TillSession &session, QWidget *parent = nullptr);

    void setDatabase(QSqlDatabase db) { m_db = db; }
    // 确定: checks the boxes, then changes the password; the window closes once it changed.
    void change();

protected:
    void showEvent(QShowEvent *event) override;

private:
    TillSession &m_session;
    QSqlDatabase m_db;
    QComboBox *m_cashier = nullptr;  // Edit1
    QLineEdit *m_old = nullptr;      // MaskEdit1
    QLineEdit *m_new = nullptr;      // MaskEdit2
    QLineEdit *m_confirm = nullptr;  // MaskEdit3
};
