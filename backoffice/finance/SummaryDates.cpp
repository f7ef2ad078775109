/*
 * Turns a summary preset into the first and last day of its period around the given date; Today,
 * and any value no case handles, gives that date as both ends.
 */
#include "SummaryDates.h"

std::pair<QDate, QDate> summaryPresetRange(SummaryPreset preset, QDate today)
{
    switch (preset) {
    case SummaryPreset::Today:
        break;
    case SummaryPreset::ThisWeek: {
        const int weekday = today.dayOfWeek(); // Monday 1 .. Sunday 7
        // On a Wednesday (weekday 3) this gives the date two days back to four days on, Monday to
        // Sunday; on a Sunday (7), the six days before it through that Sunday.
        return {today.addDays(1 - weekday), today.addDays(7 - weekday)};
    }
    case SummaryPreset::ThisMonth: {
        const QDate first(today.year(), today.month(), 1);
        return {first, first.addMonths(1).addDays(-1)};
    }
    case SummaryPreset::ThisYear:
        return {QDate(today.year(), 1, 1), QDate(today.year() + 1, 1, 1).addDays(-1)};
    }
    return {today, today};
}
