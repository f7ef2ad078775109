/*
 * Sets one discount flag and rate on every goods row and posts each row through the goods rule,
 * all inside one outer transaction. The first refused row or database error rolls everything back,
 * and the list is then read again from the database.
 */
#include "BulkDiscount.h"

#include "MasterDataRules.h"
#include "common/db/DataSet.h"
#include "common/db/TransactionGuard.h"

#include <QRegularExpression>
#include <exception>

namespace BulkDiscount {

namespace {

bool postAll(DataSet &goods, const QString &allowDiscount, int rate)
{
    // Fetches every row first, so the rate also reaches rows not yet loaded into the list.
    goods.fetchAll();
    for (int row = 0; row < goods.rowCount(); ++row) {
        if (!goods.setCurrentRow(row))
            return false;
        goods.setValue(QStringLiteral("FisZK"), allowDiscount);
        goods.setValue(QStringLiteral("FZKValue"), rate);
        if (!MasterDataRules::postInTransaction(goods))
            return false;
    }
    return true;
}

// The rows in memory hold values the rollback took back; the database has the truth.
void reread(DataSet &goods)
{
    if (goods.isEditing())
        goods.cancel();
    try {
        goods.refresh();
    } catch (const std::exception &) {
    }
}

} // namespace

std::optional<int> rate(const QString &text)
{
    // One to three ASCII digits only: "100" passes, "101" fails the range check, and "-5", " 5"
    // and the empty text fail the pattern.
    static const QRegularExpression digits(QStringLiteral("^[0-9]{1,3}$"));
    if (!digits.match(text).hasMatch())
        return std::nullopt;
    const int value = text.toInt();
    if (value > 100)
        return std::nullopt;
    return value;
}

Result apply(DataSet &goods, const QString &allowDiscount, int rate)
{
    if (!goods.isOpen() || goods.isEmpty())
        return Result::Done;
    try {
        TransactionGuard tx(goods.database());
        if (!postAll(goods, allowDiscount, rate)) {
            tx.rollback();
            reread(goods);
            return Result::Refused;
        }
        tx.commit();
        return Result::Done;
    } catch (const std::exception &) {
        reread(goods);
        return Result::Failed;
    }
}

} // namespace BulkDiscount
