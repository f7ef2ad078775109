#pragma once

#include "common/text/Decimal.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>

// The receivable/payable statement sums each unit's rows of both ledgers and then the units. Its
// figures are exact amounts (Decimal) only while they stay within Decimal's range, however many
// rows each amount within the storable range was spread over. A finance voucher that would take
// them beyond it is refused, so the statement always lists and adds up.
namespace StatementRange {

inline const QString ExceededMessage = QStringLiteral("应收应付金额合计超出范围！");

// An amount about to be written to a unit's rows of a ledger (ShouKuan or FuKuan).
struct Change
{
    QString table;
    QString unit;
    Decimal amount;
};

// Whether every figure of the statement fits once the changes are written too: the units'
// receivable and payable balances, each as a magnitude, add up to no more than the range. Both
// ledgers are read whole, including what the caller's transaction wrote already.
bool fits(QSqlDatabase db, const QList<Change> &changes = {});

} // namespace StatementRange
