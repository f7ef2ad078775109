#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QVariant>

// The one helper through which dates and times are written to and read from the database.
// Dates are "yyyy-MM-dd", date-times "yyyy-MM-dd HH:mm:ss", on both engines.
namespace SqlDates {

QString dateText(QDate date);
QString dateTimeText(const QDateTime &dateTime);

// Reads what either engine returns (QDate, QDateTime or text, also unpadded like "2012-12-4"
// or with a time part); an invalid date when the value is empty or not a date.
QDate toDate(const QVariant &value);
QDateTime toDateTime(const QVariant &value);

// "2012-12-4" -> "2012-12-04"; empty when the text is not a date.
QString normalizedDateText(const QString &text);

// Accounting period of a date: year and month as six digits, e.g. "201308".
QString period(QDate date);

// Upper bound for a range over a date-time column: `col >= from and col < rangeEnd(to)`,
// so that movements stamped during the last day are included.
QString rangeEnd(QDate lastDay);

} // namespace SqlDates
