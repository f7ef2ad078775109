#include "UnitStatement.h"

#include "common/db/SqlDialect.h"

namespace UnitStatement {

namespace {

// SQLite keeps an amount with decimals as a binary fraction, which sums inexactly over many rows:
// there the rows are summed as whole units of the columns' scale (four decimals) and divided once
// at the end. PostgreSQL's numeric sums are exact as they are.
QString rowSum(const SqlDialect &dialect, const QString &column)
{
    return dialect.isSqlite() ? QStringLiteral("sum(cast(round(%1*10000) as integer))").arg(column)
                              : QStringLiteral("sum(%1)").arg(column);
}

QString amount(const SqlDialect &dialect, const QString &expression)
{
    return dialect.isSqlite() ? u'(' + expression + QStringLiteral(")/10000.0") : expression;
}

} // namespace

ListQuery query(const SqlDialect &dialect, const Filter &filter)
{
    // Each ledger summed per unit on its own and both joined to the units: a unit is listed when
    // either ledger has rows of it. Summing the two ledgers' sums once more over their union, by
    // unit, costs PostgreSQL a third of the time again.
    const QString ys = QStringLiteral("coalesce(s.ys,0)");
    const QString yf = QStringLiteral("coalesce(f.yf,0)");
    ListQuery q{QStringLiteral("select c.FNo as 单位编号, c.FName as 单位名称, %1 as 应付金额, %2 as 应收金额, %3 as 合计 from ClientMsg c "
                               "left join (select FClientNO as UnitNo, %4 as ys from ShouKuan group by FClientNO) s on s.UnitNo=c.FNo "
                               "left join (select FProviderNO as UnitNo, %5 as yf from FuKuan group by FProviderNO) f on f.UnitNo=c.FNo")
                    .arg(amount(dialect, yf), amount(dialect, ys), amount(dialect, ys + u'-' + yf),
                         rowSum(dialect, QStringLiteral("FJE")), rowSum(dialect, QStringLiteral("FJE"))),
                {QStringLiteral("s.UnitNo is not null or f.UnitNo is not null")},
                QStringLiteral("c.FNo"),
                {}};
    if (filter.onlyWithBalance)
        q.conditions << ys + QStringLiteral("<>0 or ") + yf + QStringLiteral("<>0");
    const QString keyword = filter.keyword.trimmed();
    if (!keyword.isEmpty()) {
        q.conditions << QStringLiteral("c.FNo=:unitNo or ") + likeTest(dialect, QStringLiteral("c.FName"), QStringLiteral("unitName"));
        q.bind(QStringLiteral("unitNo"), keyword);
        q.bind(QStringLiteral("unitName"), containsPattern(keyword));
    }
    return q;
}

} // namespace UnitStatement
