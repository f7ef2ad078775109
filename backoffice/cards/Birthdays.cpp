#include "Birthdays.h"

#include "LunarCalendar.h"
#include "common/db/SqlDialect.h"

#include <cstdlib>

namespace Birthdays {

namespace {

QString monthOf(const SqlDialect &dialect, const QString &column)
{
    return dialect.isSqlite() ? QStringLiteral("cast(strftime('%m', %1) as integer)").arg(column)
                              : QStringLiteral("cast(extract(month from %1) as integer)").arg(column);
}

QString dayOf(const SqlDialect &dialect, const QString &column)
{
    return dialect.isSqlite() ? QStringLiteral("cast(strftime('%d', %1) as integer)").arg(column)
                              : QStringLiteral("cast(extract(day from %1) as integer)").arg(column);
}

} // namespace

Condition on(const SqlDialect &dialect, const QDate &day, bool withDisabledCards)
{
    const QString column = QStringLiteral("HY_ShengRi");
    const QString sameDay = QStringLiteral("%1=? and %2=?").arg(monthOf(dialect, column), dayOf(dialect, column));
    // A day outside the lunar table has no lunar date: 0 matches no stored month.
    const int lunar = std::abs(LunarCalendar::SolarToLunar(day));
    Condition condition;
    condition.sql = QStringLiteral("((HY_SRType='阳历生日' and %1) or (HY_SRType='农历生日' and %1))").arg(sameDay);
    condition.values = {day.month(), day.day(), lunar / 100, lunar % 100};
    if (!withDisabledCards)
        condition.sql += QStringLiteral(" and CardStat='启用'");
    return condition;
}

} // namespace Birthdays
