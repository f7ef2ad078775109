/*
 * Checks the lunar calendar conversions against fixed days and against ICU's Chinese calendar.
 * IcuChinese keeps two ICU calendars in UTC: setSolar sets a Gregorian date on one and carries its
 * instant to the Chinese one, whose month, leap flag and day are then read. The getters therefore
 * reflect the last date set. The last test rebuilds each solar year's four-byte table entry and
 * each day's lunar value from ICU and compares them with the table.
 */
#include "backoffice/cards/LunarCalendar.h"

#include <unicode/calendar.h>
#include <unicode/gregocal.h>
#include <unicode/timezone.h>

#include <gtest/gtest.h>
#include <memory>

using namespace LunarCalendar;

namespace {

// ICU's Chinese calendar, the reference the table was made from.
class IcuChinese
{
public:
    IcuChinese()
    {
        UErrorCode status = U_ZERO_ERROR;
        m_chinese.reset(icu::Calendar::createInstance(icu::TimeZone::createTimeZone("UTC"),
                                                      icu::Locale("zh_CN@calendar=chinese"), status));
        m_gregorian = std::make_unique<icu::GregorianCalendar>(icu::TimeZone::createTimeZone("UTC"), status);
        m_ok = U_SUCCESS(status);
    }
    bool ok() const { return m_ok; }

    void setSolar(const QDate &date)
    {
        UErrorCode status = U_ZERO_ERROR;
        m_gregorian->clear();
        // QDate months run from 1 to 12 while ICU's run from 0, hence the minus one; month() adds
        // it back.
        m_gregorian->set(date.year(), date.month() - 1, date.day(), 12, 0, 0);
        m_chinese->setTime(m_gregorian->getTime(status), status);
    }
    int month()
    {
        UErrorCode status = U_ZERO_ERROR;
        return m_chinese->get(UCAL_MONTH, status) + 1;
    }
    bool leap()
    {
        UErrorCode status = U_ZERO_ERROR;
        return m_chinese->get(UCAL_IS_LEAP_MONTH, status) != 0;
    }
    int day()
    {
        UErrorCode status = U_ZERO_ERROR;
        return m_chinese->get(UCAL_DATE, status);
    }
    // Days from a month's first day to the next month's, counted day by day.
    int monthLength(const QDate &monthStart)
    {
        // The length starts at 1 and grows until monthStart plus length falls on a lunar first
        // day, so a 29-day month returns 29.
        int length = 1;
        for (setSolar(monthStart.addDays(length)); day() != 1; setSolar(monthStart.addDays(length)))
            ++length;
        return length;
    }
    int solarToLunar(const QDate &date)
    {
        setSolar(date);
        // A date in leap month 9, day 1, gives -901; the same day in an ordinary 9th month would
        // give 901.
        return leap() ? -(month() * 100 + day()) : month() * 100 + day();
    }

    // A solar year's table entry, as the table encodes it.
    YearEntry entry(int year)
    {
        const QDate newYear(year, 1, 1);
        setSolar(newYear);
        const int firstDay = day();
        // The first byte holds the lunar day of 1 January, with the top bit set when that day lies
        // in a 12th month.
        const std::uint8_t first = std::uint8_t((month() == 12 ? 0x80 : 0) | firstDay);
        int mask = 0;
        // Steps back to the first day of the lunar month holding 1 January: with lunar day 20,
        // this is addDays(-19).
        QDate monthStart = newYear.addDays(1 - firstDay);
        for (int k = 0; k < 16; ++k) {
            const int length = monthLength(monthStart);
            // Each of the 16 months from there sets one bit, most significant first, when it has
            // 30 days.
            if (length == 30)
                mask |= 1 << (15 - k);
            monthStart = monthStart.addDays(length);
        }
        return {first, std::uint8_t(mask >> 8), std::uint8_t(mask & 0xFF), std::uint8_t(leapMonthOfYearBeginningIn(year))};
    }

private:
    int leapMonthOfYearBeginningIn(int year)
    {
        bool begun = false;
        for (QDate date(year, 1, 1); date.year() <= year + 1; date = date.addDays(1)) {
            setSolar(date);
            // The first non-leap day 1 of month 1 is the lunar new year. A second one ends the
            // search with 0, and a leap day met in between gives that month.
            if (month() == 1 && day() == 1 && !leap()) {
                if (begun)
                    return 0;
                begun = true;
            }
            if (begun && leap())
                return month();
        }
        return 0;
    }

    std::unique_ptr<icu::Calendar> m_chinese;
    std::unique_ptr<icu::GregorianCalendar> m_gregorian;
    bool m_ok = false;
};

// Prints an entry in the table's source-line form, so a failure shows the line to put in its
// place.
QString entryLine(const YearEntry &e, int year)
{
    return QString::asprintf("{0x%02X, 0x%02X, 0x%02X, 0x%02X}, // %d", e[0], e[1], e[2], e[3], year);
}

} // namespace

TEST(LunarCalendar, KnownDaysAndTheEndsOfTheTable)
{
    // Dates just outside 1901 to 2050 and a default-constructed date all give 0.
    const struct
    {
        QDate solar;
        int lunar;
    } cases[] = {
        {{2013, 2, 10}, 101},    // the lunar new year
        {{2014, 10, 24}, -901},  // the first day of a leap 9th month
        {{2014, 11, 22}, 1001},  // the month after it
        {{2023, 3, 22}, -201},   // a leap 2nd month
        {{2033, 12, 22}, -1101}, // a leap 11th month
        {{2034, 1, 1}, -1111},   // which is still in progress on 1 January
        {{1901, 1, 1}, 1111},
        {{2050, 12, 31}, 1118},
        {{1900, 12, 31}, 0},
        {{2051, 1, 1}, 0},
        {{}, 0},
    };
    for (const auto &c : cases)
        EXPECT_EQ(SolarToLunar(c.solar), c.lunar) << c.solar.toString(Qt::ISODate).toStdString();
}

TEST(LunarCalendar, NamesAndDigits)
{
    const struct
    {
        QDate solar;
        QString names;
        QString digits;
    } cases[] = {
        {{2014, 1, 8}, "腊月初八", "2013-12-8"},
        {{2013, 1, 15}, "腊月初四", "2012-12-4"},
        {{2013, 2, 10}, "正月初一", "2013-1-1"},
        {{2023, 3, 22}, "二月初一", "2023-2-1"}, // a leap month takes its ordinary month's name
        {{2013, 6, 12}, "五月初五", "2013-5-5"},
        {{2014, 1, 30}, "腊月三十", "2013-12-30"},
        {{2013, 11, 23}, "十月廿一", "2013-10-21"},
    };
    for (const auto &c : cases) {
        // With 1 the result is Chinese names, with 0 it is the lunar year, month and day as
        // digits. A leap month shows as its ordinary month in both forms.
        EXPECT_EQ(LunarDateStr(1, c.solar), c.names) << c.solar.toString(Qt::ISODate).toStdString();
        EXPECT_EQ(LunarDateStr(0, c.solar), c.digits) << c.solar.toString(Qt::ISODate).toStdString();
    }
    EXPECT_EQ(LunarMonthStr(0, {2023, 3, 22}), "2");
    EXPECT_EQ(LunarDayStr(0, {2023, 3, 22}), "1");
    EXPECT_EQ(YearDayNo({2024, 12, 31}), 366);
    EXPECT_EQ(YearDayNo({2023, 12, 31}), 365);
}

// The table is ICU's calendar encoded: every entry and every day from 1901 to 2050.
TEST(LunarCalendar, EveryEntryAndEveryDayAgreeWithIcu)
{
    IcuChinese icu;
    ASSERT_TRUE(icu.ok());
    for (int year = FirstYear; year <= LastYear; ++year) {
        const YearEntry expected = icu.entry(year);
        EXPECT_EQ(yearEntry(year), expected) << "the table's line should read " << entryLine(expected, year).toStdString();
    }
    int differing = 0;
    // The day-by-day walk stops after ten differing days, which keeps the failure output short.
    for (QDate date(FirstYear, 1, 1); date.year() <= LastYear && differing < 10; date = date.addDays(1)) {
        const int expected = icu.solarToLunar(date);
        if (SolarToLunar(date) != expected) {
            ++differing;
            ADD_FAILURE() << date.toString(Qt::ISODate).toStdString() << ": " << SolarToLunar(date) << ", ICU " << expected;
        }
    }
}
