#pragma once

#include <QHash>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

// The rules a store keeps whatever the windows do, checked between the steps of an action
// sequence. Balances are compared as changes since the checker was made, so a fixture may seed
// stock or cards without journal rows or movements.
class StoreInvariants
{
public:
    explicit StoreInvariants(QSqlDatabase db);

    // Every rule below; empty when all hold, otherwise what is wrong.
    QString check();

    // Stock per goods and warehouse moves only with its journal.
    QString stockFollowsJournal() const;
    // Stored value and points per card move only with their movements, and never go below zero;
    // no count balance is negative.
    QString cardsFollowMovements() const;
    // Every numeric column holds a number in range at the scale of its column (4 decimals for
    // amounts, 6 for unit costs): no text on SQLite, no NaN on PostgreSQL.
    QString numbersAreNumbers() const;
    // An audited document, its lines, its ledger rows and journal rows never change afterwards.
    QString auditedDocumentsUnchanged();
    // Audited purchase and back-office sales documents: tenders, discount and what stays on
    // account add up to the amount due, the due is the lines' total, and the ledger holds exactly
    // what stays on account.
    QString auditedDocumentsBalance() const;
    // Settled till bills: the amount due is the lines' total less the discount; the cash kept,
    // the other tenders and the discount add up to the lines' total (a till leaves nothing on
    // account) and what was tendered less the change is the amount due; every tender and the
    // amount due follow the bill's sign (a sale takes, a return gives back); the ledger rows of
    // the bill net to zero, its first row carrying the lines' total; the card's stored value moved
    // by the stored-value tender.
    QString tillBillsBalance() const;

private:
    QHash<QString, QString> stockGaps() const;
    QHash<QString, QString> cardGaps() const;
    QHash<QString, QString> auditedFingerprints() const;

    QSqlDatabase m_db;
    QHash<QString, QString> m_stockGaps;
    QHash<QString, QString> m_cardGaps;
    QHash<QString, QString> m_audited; // what an audited row looked like when it was first seen
    QString m_numberCheck;             // one statement naming every bad numeric value
};
