#pragma once

#include "CardStatus.h"

#include <QSqlDatabase>
#include <QVariant>
#include <QWidget>
#include <functional>

class QLabel;
class QLineEdit;

// The status panel "GS" of the card list: the selected card's number and member, the member's
// password (masked) and the action in its title label; "保  存" makes the change, "取  消" hides it.
class CardStatusPanel : public QWidget
{
    Q_OBJECT
public:
    // `writeLog` writes one line of the operation log.
    CardStatusPanel(QSqlDatabase db, std::function<void(const QString &)> writeLog, QWidget *parent = nullptr);

    // Shows the panel over the card for the action (not the replacement) with its password box
    // emptied and focused.
    void open(const QVariant &cardId, const QString &number, const QString &memberName, CardStatus::Action action);

signals:
    void changed(); // the card's status changed; the panel has hidden

private:
    void save();

    QSqlDatabase m_db;
    std::function<void(const QString &)> m_writeLog;
    QVariant m_cardId;
    QLabel *m_title;
    QLabel *m_number;
    QLabel *m_name;
    QLineEdit *m_password;
};

// The replacement panel "HK", "会员卡换卡": the old card's number and member, the member's password,
// the new card's number and its inner code (password and inner code masked); "保  存" replaces the
// card, "取  消" hides the panel.
class CardReplacementPanel : public QWidget
{
    Q_OBJECT
public:
    explicit CardReplacementPanel(QSqlDatabase db, QWidget *parent = nullptr);

    // Shows the panel over the card with its three boxes emptied and the password box focused.
    void open(const QVariant &cardId, const QString &number, const QString &memberName);

signals:
    void replaced(); // the card has its new number; the panel has hidden

private:
    void save();

    QSqlDatabase m_db;
    QVariant m_cardId;
    QLabel *m_number;
    QLabel *m_name;
    QLineEdit *m_password;
    QLineEdit *m_newNumber;
    QLineEdit *m_newInnerCode;
};
