#pragma once

#include <QDialog>

class QLineEdit;

// Asks for the member password of a card: "确  定" (or Enter) closes it only when the typed text
// opens the card, "取  消" closes it unconfirmed.
class TFM_ICPass : public QDialog
{
    Q_OBJECT
public:
    // `storedPassword` is the card's dPass as stored.
    explicit TFM_ICPass(QString storedPassword, QWidget *parent = nullptr);

    // Shows the prompt modally; true when the member confirmed the password.
    static bool confirm(const QString &storedPassword, QWidget *parent);

    bool confirmed() const { return m_result == QStringLiteral("ok"); }

private:
    void tryPassword();

    QString m_stored;
    QString m_result;
    QLineEdit *m_password;
};
