#pragma once

#include "common/text/Decimal.h"

#include <QHash>
#include <QList>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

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
    // no count balance is negative. A movement belongs to the card whose number it holds, else to
    // the card whose inner code it holds.
    QString cardsFollowMovements() const;
    // Every numeric column holds a number in range at the scale of its column (4 decimals for
    // amounts, 6 for unit costs): no text on SQLite, no NaN on PostgreSQL.
    QString numbersAreNumbers() const;
    // An audited document, its lines, its ledger rows and journal rows never change afterwards.
    QString auditedDocumentsUnchanged();
    // Audited purchase and back-office sales documents: tenders, discount and what stays on
    // account add up to the amount due, the due is the lines' total, and the ledger holds exactly
    // what stays on account. Audited direct ships: each side, paid to the provider and received
    // from the client, is its cash and what stays on account, adding up to the lines' cost and
    // sales totals, and each ledger carries its side's total and keeps what stays on account.
    // Audited price adjustments: every line holds its new cost, and its amount is the stock
    // times the change of cost.
    QString auditedDocumentsBalance() const;
    // Audited card consumptions and count top-ups: the due is the lines' total, the amount to pay
    // is the due less the discount, no tender is negative and the tenders pay it exactly, the
    // ledger rows net to nothing left on account, and the stored value taken is the stored-value
    // tender.
    QString auditedCardDocumentsBalance() const;

    // A ledger voucher a window reported audited ("审核成功！"), or another workstation audited, with
    // what it showed.
    struct LedgerReport
    {
        QString table;         // ShouKuan or FuKuan
        QString number;        // FDH
        QString partnerColumn; // FClientNO or FProviderNO
        QString partner;
        Decimal amount;        // FJE
        QString group;         // FGroup
    };
    void reportLedgerRow(const LedgerReport &row);
    // Every reported voucher is one audited row holding what was reported (read at the first
    // check after its report; auditedDocumentsUnchanged keeps it so), and every partner's balance
    // (the sum of its audited ledger rows) moved since the checker was made by exactly the amounts
    // reported for it. Not part of check(): only a test that reports every audit made meanwhile
    // can ask it.
    QString ledgerAsReported();
    // Stock per goods and warehouse moved since the checker was made exactly by the lines of the
    // audited transfers, stocktakes and other receipts and issues. Not part of check(): only a
    // test in which no other kind of document moves stock can ask it.
    QString stockFollowsAuditedMovements() const;
    // Settled till bills: the amount due is the lines' total less the discount; the cash kept,
    // the other tenders and the discount add up to the lines' total (a till leaves nothing on
    // account) and what was tendered less the change is the amount due; every tender and the
    // amount due follow the bill's sign (a sale takes, a return gives back); the ledger rows of
    // the bill net to zero, its first row carrying the lines' total; the card's stored value moved
    // by the stored-value tender.
    QString tillBillsBalance() const;
    // Settled till bills also pay as a till may (part of tillBillsBalance): the change comes out of
    // the cash handed over, and the other tenders together reach at most the amount due, so that
    // no card or stored value leaves the till as cash; the discount follows the bill's sign as the
    // tenders do; the count-card amount is the sum of the count lines, which need the bill to name
    // a card; and every stored-value and points movement of the bill names the bill's card.
    QString tillBillsPayAsATillMay() const;

    // The rules of the back-office card documents as a test sets them: the credit a recharge rule
    // gives for the money received, and the points a points rule gives for the consumption (each
    // empty where the rule gives none). An unset rule is one the clerk types by hand.
    struct CardDocumentRules
    {
        std::function<std::optional<Decimal>(const std::optional<Decimal> &received)> credit;
        std::function<std::optional<Decimal>(const std::optional<Decimal> &consumption)> points;
    };
    // Money in equals money credited. Every audited back-office recharge credits more than nothing,
    // and what its rule gives for the money received; its ledger rows hold that money (the
    // receivable and its cash row) and name the card the document names. Every audited points
    // document holds the points its rule gives for its consumption. Not part of check(): only a
    // test that knows the rules can ask it.
    QString cardCreditsFollowTheirRules(const CardDocumentRules &rules) const;

private:
    QHash<QString, QString> stockGaps() const;
    QHash<QString, QString> movementGaps() const;
    QHash<QString, QString> balances() const;
    QString reportedRowBroken(const LedgerReport &row) const;
    QHash<QString, QString> cardGaps() const;
    QHash<QString, QString> auditedFingerprints() const;

    QSqlDatabase m_db;
    QHash<QString, QString> m_stockGaps;
    QHash<QString, QString> m_movementGaps;
    QHash<QString, QString> m_cardGaps;
    QHash<QString, QString> m_audited; // what an audited row looked like when it was first seen
    QHash<QString, QString> m_balances;
    QList<LedgerReport> m_reports;
    qsizetype m_reportsRead = 0;
    QHash<QString, Decimal> m_moved; // per ledger and partner, the amounts reported
    QString m_numberCheck;             // one statement naming every bad numeric value
    mutable std::unique_ptr<QSqlQuery> m_numberQuery;
};
