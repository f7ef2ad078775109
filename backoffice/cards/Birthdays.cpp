#include "Birthdays.h"

#include "LunarCalendar.h"
#include "common/db/SqlDialect.h"

#include <cstdlib>

namespace Birthdays {

Condition on(const SqlDialect &dialect, const QDate &day, bool withDisabledCards)
{
    const QString column = QStringLiteral("HY_ShengRi");
    const QString sameDay = QStringLiteral("%1=? and %2=?").arg(dialect.monthOf(column), dialect.dayOf(column));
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
