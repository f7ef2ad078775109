#pragma once

#include <QDialog>
#include <QSqlDatabase>

class QLabel;
class QLineEdit;
class QPushButton;
struct TillSession;

// The cashier login: finds the workstation's open shift, fixes its cashier, and logs in (opening
// a new shift when none is open). An on-screen keypad types into the focused box.
class TFM_Login : public QDialog
{
    Q_OBJECT
public:
    TFM_Login(TillSession &session, QWidget *parent = nullptr);

    void setDatabase(QSqlDatabase db) { m_db = db; }
    bool loginOK() const;

    // Looks for the open shift and prepares the boxes; called when the window shows.
    void prepare();
    // Leaving the number box: the cashier's name.
    void numberEntered();
    // 新建班次 / 登    陆.
    void logIn();

    QLabel *programNameLabel() const { return m_programName; }
    QLabel *captionLabel() const { return m_caption; }
    QLabel *creditLabel() const { return m_credit; }
    QLabel *picture() const { return m_picture; }

signals:
    // The cashier's name, for the main window's label.
    void loggedIn(const QString &name);

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void pressKey(int key, const QString &text);

    TillSession &m_session;
    QSqlDatabase m_db;
    QLineEdit *m_number = nullptr;   // Edit2
    QLineEdit *m_name = nullptr;     // Edit1
    QLineEdit *m_password = nullptr; // MaskEdit1
    QPushButton *m_login = nullptr;  // BitBtn2
    QLabel *m_programName = nullptr; // Label5
    QLabel *m_caption = nullptr;     // Label4 "前台销售"
    QLabel *m_credit = nullptr;      // Label2
    QLabel *m_picture = nullptr;     // Image1
    bool m_checkingNumber = false;
};
