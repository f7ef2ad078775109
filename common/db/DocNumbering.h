#pragma once

#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <optional>

// Document numbers: prefix-workstation-period followed by a counter of at least five digits,
// e.g. TX-103-20130800001. The table itself is the counter.
namespace DocNumbering {

struct Kind
{
    QString prefix;
    QString table;
    QString column;
};

// Every prefix the system numbers, with its table and key column.
const QList<Kind> &kinds();
std::optional<Kind> kindOf(const QString &prefix);

QString stem(const QString &prefix, const QString &posId, const QString &period);

// The next free number for the stem: one above the highest counter of the stem's numbers, by
// value (leading zeros ignored, counters that are not all digits passed over), the stem matched
// without regard to letter case; a number already held is stepped over. Call it inside the
// transaction that inserts the row: competing workstations wait for each other there, and the
// case-blind unique key on the number column refuses whatever slips past. After 99999 the
// counter grows to six digits and stays in order.
QString next(QSqlDatabase db, const QString &table, const QString &column, const QString &prefix,
             const QString &posId, const QString &period);
QString next(QSqlDatabase db, const Kind &kind, const QString &posId, const QString &period);

} // namespace DocNumbering
