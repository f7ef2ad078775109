/*
 * Converts dates and date-times to the fixed text forms written to the database, and reads them
 * back from native Qt values or lenient text. Reading checks the calendar values, so a bad date
 * yields an invalid result rather than a wrong one. period and rangeEnd build on the same date
 * handling.
 */
#include "SqlDates.h"

#include <QRegularExpression>

namespace SqlDates {

QString dateText(QDate date)
{
    return date.isValid() ? date.toString(QStringLiteral("yyyy-MM-dd")) : QString();
}

QString dateTimeText(const QDateTime &dateTime)
{
    return dateTime.isValid() ? dateTime.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) : QString();
}

namespace {

// Accepts '-', '/' or '.' as date separators and a space or 'T' before an optional time; seconds
// are optional and any fraction is dropped, so "2012/12/4T9:05" parses.
const QRegularExpression &dateTimePattern()
{
    static const QRegularExpression pattern(QStringLiteral(
        R"(^\s*(\d{4})[-/.](\d{1,2})[-/.](\d{1,2})(?:[ T](\d{1,2}):(\d{1,2})(?::(\d{1,2}))?(?:\.\d+)?)?\s*$)"));
    return pattern;
}

} // namespace

QDateTime toDateTime(const QVariant &value)
{
    if (value.isNull())
        return {};
    if (value.typeId() == QMetaType::QDateTime)
        return value.toDateTime();
    if (value.typeId() == QMetaType::QDate)
        return QDateTime(value.toDate(), QTime(0, 0));
    const auto m = dateTimePattern().match(value.toString());
    if (!m.hasMatch())
        return {};
    // Numbers out of the calendar give an invalid date, so "2013-02-30" returns a null QDateTime.
    const QDate date(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    // A missing seconds group captures empty text, which toInt reads as 0: "9:05" becomes
    // 09:05:00.
    const QTime time = m.captured(4).isEmpty()
        ? QTime(0, 0)
        : QTime(m.captured(4).toInt(), m.captured(5).toInt(), m.captured(6).toInt());
    if (!date.isValid() || !time.isValid())
        return {};
    return QDateTime(date, time);
}

QDate toDate(const QVariant &value)
{
    if (value.typeId() == QMetaType::QDate)
        return value.toDate();
    // Text and date-times go through the full parse; a failed parse gives an invalid date.
    return toDateTime(value).date();
}

QString normalizedDateText(const QString &text)
{
    return dateText(toDate(text));
}

QString period(QDate date)
{
    return date.isValid() ? date.toString(QStringLiteral("yyyyMM")) : QString();
}

// Example: 2013-08-31 gives "2013-09-01"; an invalid date gives empty text.
QString rangeEnd(QDate lastDay)
{
    return dateText(lastDay.addDays(1));
}

} // namespace SqlDates
