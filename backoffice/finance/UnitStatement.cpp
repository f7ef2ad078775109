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
    const QString balances =
        QStringLiteral("select UnitNo, sum(yf) as yf, sum(ys) as ys from ("
                       "select FClientNO as UnitNo, 0 as yf, %1 as ys from ShouKuan group by FClientNO "
                       "union all "
                       "select FProviderNO as UnitNo, %2 as yf, 0 as ys from FuKuan group by FProviderNO"
                       ") aa group by UnitNo")
            .arg(rowSum(dialect, QStringLiteral("FJE")), rowSum(dialect, QStringLiteral("FJE")));
    ListQuery q{QStringLiteral("select bb.UnitNo as 单位编号, c.FName as 单位名称, %1 as 应付金额, %2 as 应收金额, %3 as 合计 "
                               "from (%4) bb inner join ClientMsg c on c.FNo=bb.UnitNo")
                    .arg(amount(dialect, QStringLiteral("bb.yf")), amount(dialect, QStringLiteral("bb.ys")),
                         amount(dialect, QStringLiteral("bb.ys-bb.yf")), balances),
                {},
                QStringLiteral("bb.UnitNo"),
                {}};
    if (filter.onlyWithBalance)
        q.conditions << QStringLiteral("bb.ys<>0 or bb.yf<>0");
    const QString keyword = filter.keyword.trimmed();
    if (!keyword.isEmpty()) {
        q.conditions << QStringLiteral("bb.UnitNo=:unitNo or ") + likeTest(dialect, QStringLiteral("c.FName"), QStringLiteral("unitName"));
        q.bind(QStringLiteral("unitNo"), keyword);
        q.bind(QStringLiteral("unitName"), containsPattern(keyword));
    }
    return q;
}

} // namespace UnitStatement
