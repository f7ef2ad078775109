#pragma once

#include "common/text/Decimal.h"

#include <QSqlDatabase>
#include <QList>
#include <QString>
#include <QStringList>
#include <memory>

// A card's count of one goods or service item (ICJiCi_N): top-ups add to it, consumptions and the
// till's settlements take from it. Balances change only here.
struct CountMove
{
    QString card;  // the card text of the document, as entered
    QString item;  // Fincode
    Decimal cost;  // unit cost of the counts moved
    Decimal price; // unit price of the counts moved
    Decimal count; // signed: positive adds counts, negative takes them
};

// Applies the move inside the caller's transaction. A card without a row for the item gets one at
// the move's price and cost. A move that would leave fewer than zero counts changes nothing and
// returns the item's name, so the caller can name what is short; an applied move returns an empty
// text. The average price and cost follow the values held: value at price / counts, value at cost /
// counts (0 once no counts are left).
QString UpdateJiCiBalance(QSqlDatabase db, const CountMove &move);

class CountStatements;

// The same for the many moves of one document: its statements are prepared once.
class CountBalancePosting
{
public:
    explicit CountBalancePosting(QSqlDatabase db);
    ~CountBalancePosting();

    CountBalancePosting(const CountBalancePosting &) = delete;
    CountBalancePosting &operator=(const CountBalancePosting &) = delete;

    // As UpdateJiCiBalance.
    QString apply(const CountMove &move);
    // Every move of a document, the balances taken in one order (card, then item) whatever the
    // order of the lines, so that two documents of one card never wait on each other's rows. The
    // names of the items short, in that order.
    QStringList applyAll(QList<CountMove> moves);

private:
    QSqlDatabase m_db;
    std::unique_ptr<CountStatements> m_statements;
};
