/*
 * Posts changes to count-card balances in ICJiCi_N. Each row belongs to one card and item and
 * holds a count, its value and cost value, and the average unit price and cost derived from them.
 * CountBalancePosting prepares its three statements once in CountStatements and reuses them on
 * every apply. applyAll orders a batch and collects the items that a card held too few of.
 * UpdateJiCiBalance is a wrapper for a single move.
 */
#include "CountBalance.h"

#include "common/db/PreparedStatement.h"

#include "common/db/Sql.h"
#include "common/db/SqlDialect.h"

#include <algorithm>
#include <stdexcept>
#include <tuple>

namespace {

QVariant bound(const Decimal &value)
{
    return QVariant::fromValue(value.rounded(4));
}

// The value is bound unrounded, so unit prices keep their full precision; apply rounds counts and
// values itself before passing them here.
QVariant boundUnit(const Decimal &value)
{
    return QVariant::fromValue(value);
}

QString itemName(QSqlDatabase db, const QString &item)
{
    const QString name = Sql::scalar(db, QStringLiteral("select FName from Goods where FIncode=?"), {item}).toString();
    // An item with no name in Goods is reported by its code.
    return name.isEmpty() ? item : name;
}

} // namespace

class CountStatements
{
public:
    explicit CountStatements(QSqlDatabase db)
        : read(db, QStringLiteral("select id, FSL, FJE, FCBJE from ICJiCi_N where FCardNo=? and Fincode=?")
                       + SqlDialect::of(db).rowLockSuffix())
        , write(db, QStringLiteral("update ICJiCi_N set FSL=?, FJE=?, FCBJE=?, FDJ=?, FJJ=? where id=? and FSL=?"))
        , insert(db, QStringLiteral("insert into ICJiCi_N(FCardNo,Fincode,FSL,FDJ,FJJ,FJE,FCBJE) values(?,?,?,?,?,?,?)"))
    {
    }

    PreparedStatement read;
    PreparedStatement write;
    PreparedStatement insert;
};

CountBalancePosting::CountBalancePosting(QSqlDatabase db)
    : m_db(db)
    , m_statements(std::make_unique<CountStatements>(db))
{
}

// The destructor is defaulted here, where CountStatements is a complete type, as the unique_ptr's
// deleter needs.
CountBalancePosting::~CountBalancePosting() = default;

QString CountBalancePosting::apply(const CountMove &move)
{
    // The balance is written only while it still holds the counts read, so two workstations
    // taking the last counts cannot both get them: the one that lost reads again. (A server
    // locks the row as it is read, so the second reading is rare.)
    for (int attempt = 0; attempt < 8; ++attempt) {
        QSqlQuery &row = m_statements->read.run({move.card, move.item});
        if (!row.next()) {
            // There is no row yet. Taking counts from a card that holds none is short; adding
            // counts creates the row, with the move's price and cost as its averages.
            if (move.count.isNegative())
                return itemName(m_db, move.item);
            m_statements->insert.run({move.card, move.item, bound(move.count), boundUnit(move.price), boundUnit(move.cost),
                                      bound(Decimal::amountOf(move.count, move.price)), bound(Decimal::amountOf(move.count, move.cost))});
            return {};
        }
        const QVariant id = row.value(0);
        const Decimal held = Decimal::fromVariant(row.value(1)).rounded(4);
        const Decimal count = (held + move.count).rounded(4);
        // A move that would leave the count below zero changes nothing, and the item is reported
        // by name.
        if (count.isNegative())
            return itemName(m_db, move.item);
        const Decimal value = (Decimal::fromVariant(row.value(2)) + Decimal::amountOf(move.count, move.price)).rounded(4);
        const Decimal costValue = (Decimal::fromVariant(row.value(3)) + Decimal::amountOf(move.count, move.cost)).rounded(4);
        // The averages follow the values held.
        const Decimal price = count.isZero() ? Decimal() : value / count;
        const Decimal cost = count.isZero() ? Decimal() : costValue / count;
        if (m_statements->write.runAffected({boundUnit(count), boundUnit(value), boundUnit(costValue), boundUnit(price),
                                             boundUnit(cost), id, bound(held)})
            == 1)
            return {};
    }
    // Eight lost races in a row end in an exception, and no balance is written.
    throw std::runtime_error("the count balance kept changing while it was written");
}

QStringList CountBalancePosting::applyAll(QList<CountMove> moves)
{
    // Moves are posted sorted by card, then item, so every batch locks rows in the same order. The
    // sort is stable, so moves of one card and item keep their given order.
    std::stable_sort(moves.begin(), moves.end(), [](const CountMove &a, const CountMove &b) {
        return std::tie(a.card, a.item) < std::tie(b.card, b.item);
    });
    QStringList shortItems;
    for (const CountMove &move : moves) {
        // An item that is short twice in a batch is listed twice.
        if (const QString item = apply(move); !item.isEmpty())
            shortItems << item;
    }
    return shortItems;
}

QString UpdateJiCiBalance(QSqlDatabase db, const CountMove &move)
{
    // Each call prepares the three statements again for a single move.
    return CountBalancePosting(db).apply(move);
}
