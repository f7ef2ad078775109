#pragma once

#include <QSqlDatabase>
#include <QString>
#include <QVariant>

class DataSet;

// Member cards, edited through the card table or the card view (which write the same table):
// a new card is "启用" and issued today by this workstation's clock; a card needs its member
// number, inner code and type, and its password twice alike.
//
// The editor puts the typed password and its confirmation in dPass and qPass. A post that finds
// them alike stores the password's hash in dPass and nothing in qPass, so no password is ever
// kept in clear; a post that leaves dPass as stored and qPass empty keeps the stored password.
class MemberCardRules
{
public:
    static inline const QString NumberTakenMessage = QStringLiteral("会员编号或卡内码已被其他卡使用！");

    explicit MemberCardRules(QSqlDatabase db) : m_db(db) {}

    // The table's posts also mark the card's type as in use.
    void attach(DataSet &cards, bool marksTypeInUse);

    // Whether the number or the inner code is another card's number or inner code (any card but
    // `cardId`, which is null for a new card).
    static bool numbersTaken(QSqlDatabase db, const QString &number, const QString &innerCode, const QVariant &cardId);

    // The card editor's new-card flag: set by an insert, cleared by the first post that passes.
    bool isNewCard() const { return m_newCard; }

private:
    void checkAndStorePassword(DataSet &card);
    void refuseTakenNumbers(const DataSet &card);

    QSqlDatabase m_db;
    QString m_lastStored; // the hash the last passing post stored
    bool m_newCard = false;
};
