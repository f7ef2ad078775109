/*
 * Turns a solar date from 1901 to 2050 into a lunar month and day. It uses one table entry for the
 * year: the month in progress on 1 January, its day, which months are 30 days long, and the leap
 * month. From that it counts forward to the date's day of the year. The string functions all
 * decode SolarToLunar's month × 100 + day value, so every date outside the range comes out as
 * month 0 and day 0.
 */
#include "LunarCalendar.h"

#include <QStringList>
#include <cstdlib>

namespace LunarCalendar {

namespace {

const QStringList &monthNames()
{
    static const QStringList names = QStringLiteral("正月 二月 三月 四月 五月 六月 七月 八月 九月 十月 十一月 腊月").split(u' ');
    return names;
}

const QStringList &dayNames()
{
    static const QStringList names = QStringLiteral("初一 初二 初三 初四 初五 初六 初七 初八 初九 初十 "
                                                    "十一 十二 十三 十四 十五 十六 十七 十八 十九 二十 "
                                                    "廿一 廿二 廿三 廿四 廿五 廿六 廿七 廿八 廿九 三十")
                                         .split(u' ');
    return names;
}

bool covered(const QDate &date)
{
    return date.isValid() && date.year() >= FirstYear && date.year() <= LastYear;
}

} // namespace

int YearDayNo(const QDate &date)
{
    return date.dayOfYear();
}

int SolarToLunar(const QDate &date)
{
    if (!covered(date))
        return 0;
    const YearEntry &entry = yearEntry(date.year());
    const int firstDay = entry[0] & 0x7F;
    const int mask = (entry[1] << 8) | entry[2];
    const int leap = entry[3];
    constexpr int Months = 16;
    int month[Months + 1];
    int length[Months];
    // The sequence starts from the month in progress on 1 January, the 11th or the 12th.
    month[0] = (entry[0] & 0x80) ? 12 : 11;
    // Sixteen slots cover more lunar months than a solar year can touch. A month after the
    // leap-designated one gets the negated number and repeats it, and abs keeps the numbering
    // going after it: with leap 4 the run is 3, 4, -4, 5.
    for (int k = 0; k < Months; ++k) {
        length[k] = (mask >> (15 - k)) & 1 ? 30 : 29;
        if (month[k] == leap)
            month[k + 1] = -month[k];
        else
            month[k + 1] = std::abs(month[k]) % 12 + 1;
    }
    // n counts from zero, so 1 January gives 0.
    const int n = YearDayNo(date) - 1;
    // Example: day 20 of a 30-day first month gives lastOfFirst 10. Then n = 0 is day 20, n = 10
    // is day 30, and n = 11 moves on.
    const int lastOfFirst = length[0] - firstDay;
    int lunarMonth = 0;
    int lunarDay = 0;
    if (n <= lastOfFirst) {
        lunarMonth = month[0];
        // The month in progress on 1 January is a leap month when 31 December before was in one.
        if (date.year() > FirstYear && SolarToLunar(QDate(date.year() - 1, 12, 31)) < 0)
            lunarMonth = -lunarMonth;
        lunarDay = firstDay + n;
    } else {
        int end = lastOfFirst;
        int k = 1;
        // Continuing the example: with a 29-day second month, n = 11 stops at k = 1 and is day 11
        // - 10 = 1 of month[1], while n = 40 moves on to k = 2 as day 1.
        while (n > end + length[k]) {
            end += length[k];
            ++k;
        }
        lunarMonth = month[k];
        lunarDay = n - end;
    }
    // For a leap month the day is subtracted, so day 5 of a leap 4th month gives -405.
    return lunarMonth > 0 ? lunarMonth * 100 + lunarDay : lunarMonth * 100 - lunarDay;
}

QString LunarMonthStr(int form, const QDate &date)
{
    // Month 0, which comes from an out-of-range date, has no name and is shown as an empty string
    // in form 1.
    const int month = std::abs(SolarToLunar(date) / 100);
    if (form == 1)
        return month >= 1 && month <= 12 ? monthNames().at(month - 1) : QString();
    return QString::number(month);
}

QString LunarDayStr(int form, const QDate &date)
{
    // abs before the modulo keeps leap days positive: -405 gives 5.
    const int day = std::abs(SolarToLunar(date)) % 100;
    if (form == 1)
        return day >= 1 && day <= 30 ? dayNames().at(day - 1) : QString();
    return QString::number(day);
}

QString LunarDateStr(int form, const QDate &date)
{
    if (form == 1)
        return LunarMonthStr(1, date) + LunarDayStr(1, date);
    const int lunarMonth = std::abs(SolarToLunar(date) / 100);
    // Early in the solar year the lunar date still belongs to the lunar year before.
    const int lunarYear = std::abs(date.month() - lunarMonth) > 5 ? date.year() - 1 : date.year();
    return QString::number(lunarYear) + u'-' + LunarMonthStr(0, date) + u'-' + LunarDayStr(0, date);
}

} // namespace LunarCalendar
