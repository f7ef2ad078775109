#include "StatementRange.h"

#include "common/db/Sql.h"

#include <QHash>

namespace StatementRange {

namespace {

// Ledger amounts have four decimals: summed as whole units of that scale, exactly on both engines.
constexpr std::int64_t UnitsPerAmount = 10000;
constexpr std::int64_t Limit = Decimal::MaxUnits / (Decimal::One / UnitsPerAmount);
const QString RowUnits = QStringLiteral("cast(round(FJE*10000) as bigint)");

QString unitColumn(const QString &table)
{
    return table == QLatin1String("ShouKuan") ? QStringLiteral("FClientNO") : QStringLiteral("FProviderNO");
}

// A sum in ledger units; nothing when it is beyond what a 64-bit integer holds.
std::optional<std::int64_t> units(const QVariant &value)
{
    bool ok = false;
    const std::int64_t read = value.toString().toLongLong(&ok);
    return ok ? std::optional<std::int64_t>(read) : std::nullopt;
}

// into += value; false where the sum leaves 64 bits (far beyond the range anyway).
bool add(std::int64_t &into, std::int64_t value)
{
    return !__builtin_add_overflow(into, value, &into);
}

std::int64_t magnitude(std::int64_t value)
{
    return value < 0 ? -value : value; // sums of ledger units never reach INT64_MIN
}

} // namespace

bool fits(QSqlDatabase db, const QList<Change> &changes)
{
    std::int64_t total = 0;
    for (const QString &table : {QStringLiteral("ShouKuan"), QStringLiteral("FuKuan")}) {
        const QString unit = unitColumn(table);
        const std::optional<std::int64_t> sum = units(Sql::scalar(
            db, QStringLiteral("select coalesce(sum(abs(t)),0) from (select sum(%1) as t from %2 group by %3) balances")
                    .arg(RowUnits, table, unit)));
        if (!sum || !add(total, *sum))
            return false;
    }
    // Each unit a change names: its balance as it is stands in the total; as it will be, instead.
    QHash<QString, std::int64_t> moved;
    for (const Change &change : changes)
        moved[change.table + u'\n' + change.unit] += change.amount.units() / (Decimal::One / UnitsPerAmount);
    for (auto it = moved.cbegin(); it != moved.cend(); ++it) {
        const QString table = it.key().section(u'\n', 0, 0);
        const std::optional<std::int64_t> balance = units(Sql::scalar(
            db, QStringLiteral("select coalesce(sum(%1),0) from %2 where %3=?").arg(RowUnits, table, unitColumn(table)),
            {it.key().section(u'\n', 1)}));
        if (!balance)
            return false;
        std::int64_t after = *balance;
        if (!add(after, it.value()) || !add(total, magnitude(after) - magnitude(*balance)))
            return false;
    }
    return total <= Limit;
}

} // namespace StatementRange
