#pragma once

#include <QDialog>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class TFM_Data;

// The operator login shown once at start-up. Closing it without a successful login ends the
// program (the caller reads result()).
class TFM_Login : public QDialog
{
    Q_OBJECT
public:
    explicit TFM_Login(TFM_Data &data, QWidget *parent = nullptr);

    bool loginOK() const { return m_loginOK; }
    QLabel *programNameLabel() const { return m_programName; }
    QLabel *creditLabel() const { return m_credit; }
    QLabel *picture() const { return m_picture; }
    // Puts the credit line 10 pixels inside the window's right edge.
    void setCreditLine(const QString &text);

    // Leaving the number box: looks the operator up. Both run under the error guard.
    void numberEntered();
    // "登陆".
    void logIn();

signals:
    void loggedIn();

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void lookUpNumber();
    void tryLogIn();

    TFM_Data &m_data;
    bool m_loginOK = false;
    QLineEdit *m_number;
    QComboBox *m_name;
    QLineEdit *m_password;
    QPushButton *m_login;
    QPushButton *m_quit;
    QLabel *m_programName;
    QLabel *m_credit;
    QLabel *m_picture;
};
