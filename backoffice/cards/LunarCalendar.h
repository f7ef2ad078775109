#pragma once

#include <QDate>
#include <QString>
#include <array>
#include <cstdint>

// The Chinese lunar calendar of the solar years 1901 to 2050, read from a table: members may keep
// their birthday in lunar reckoning. No astronomy runs here.
namespace LunarCalendar {

constexpr int FirstYear = 1901;
constexpr int LastYear = 2050;

// One solar year: byte 0 holds the lunar month in progress on 1 January (bit 7 set: the 12th,
// clear: the 11th) and that month's day number on 1 January (bits 0-6); bytes 1 and 2 (high byte
// first) tell, bit 15 - k, whether the k-th lunar month from that one has 30 days (set) or 29;
// byte 3 is the month after which the lunar year beginning in this solar year has its leap month
// (0: none).
using YearEntry = std::array<std::uint8_t, 4>;
const YearEntry &yearEntry(int solarYear); // FirstYear <= solarYear <= LastYear

// Day of the year, 1 January = 1.
int YearDayNo(const QDate &date);
// Lunar month × 100 + day; negative for a day of a leap month; 0 outside FirstYear..LastYear.
int SolarToLunar(const QDate &date);
// Form 1: the month's or day's name (a leap month takes its ordinary month's name); any other
// form: the number's digits.
QString LunarMonthStr(int form, const QDate &date);
QString LunarDayStr(int form, const QDate &date);
// Form 1: month and day names, e.g. 腊月初八. Other forms: lunar year-month-day in digits.
QString LunarDateStr(int form, const QDate &date);

} // namespace LunarCalendar
