#pragma once

#include <QDate>
#include <QString>
#include <QVariantList>

class SqlDialect;

// Which members have their birthday on a given day: a solar birthday by the month and day of
// HY_ShengRi, a lunar one by the lunar month and day the day falls on (kept as the month and day
// of HY_ShengRi). Months and days compare as numbers, so a lunar 2-30 is only a number pair.
namespace Birthdays {

struct Condition
{
    QString sql;         // a condition on ICCardMsg, with placeholders
    QVariantList values; // bound in order
};

Condition on(const SqlDialect &dialect, const QDate &day, bool withDisabledCards);

} // namespace Birthdays
