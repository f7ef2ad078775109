/*
 * Keeps the run-time conditions a user sets while a report is open, and turns the condition pages'
 * choices into them. Each ReportRuntime builder looks up the page's Chinese operator name and uses
 * its index to pick the SQL word at the same place. It then asks ReportQuery for the bound clause
 * and pairs that clause with a summary line. RuntimeConditions holds at most one condition per
 * field, and pending joins them so that ReportStatement::sql can append them after its where part.
 */
#include "ReportQueryRuntime.h"

#include "common/db/SqlDates.h"
#include "common/text/Decimal.h"

void RuntimeConditions::save(const RuntimeCondition &condition)
{
    // Fields match without regard to case, so "Amount" and "amount" are one field; the replaced
    // condition keeps its original place in the order.
    for (RuntimeCondition &saved : m_conditions) {
        if (saved.field.compare(condition.field, Qt::CaseInsensitive) == 0) {
            saved = condition;
            return;
        }
    }
    // A new field goes last, so summary and pending both follow the order in which fields were
    // first saved.
    m_conditions << condition;
}

QStringList RuntimeConditions::summary() const
{
    QStringList lines;
    for (const RuntimeCondition &condition : m_conditions)
        lines << condition.summary;
    return lines;
}

SqlFragment RuntimeConditions::pending() const
{
    SqlFragment result;
    for (const RuntimeCondition &condition : m_conditions) {
        // The leading " and " joins each clause onto the where part placed before it; += appends
        // the clause's values in the same order as its "?" marks.
        result.text += QStringLiteral(" and ");
        result += condition.clause;
    }
    return result;
}

namespace ReportRuntime {

namespace {

QString summaryLine(const QString &field, const QString &oper, const QString &value)
{
    // For example, field "数量", operator "大于" and value "5" give 【数量】 大于 '5'.
    return QStringLiteral("【") + field + QStringLiteral("】 ") + oper + QStringLiteral(" '") + value + u'\'';
}

} // namespace

DayRange presetRange(DatePreset preset, QDate today)
{
    switch (preset) {
    case DatePreset::Yesterday:
        // Yesterday is a single day, so the range runs from its start to its end.
        return {today.addDays(-1), today.addDays(-1)};
    case DatePreset::ThisWeek:
        // dayOfWeek runs from 1 for Monday to 7 for Sunday. On a Wednesday (3) this gives today
        // minus 2, the Monday, and today plus 4, the Sunday.
        return {today.addDays(1 - today.dayOfWeek()), today.addDays(7 - today.dayOfWeek())};
    case DatePreset::ThisMonth: {
        const QDate first(today.year(), today.month(), 1);
        // The first of the next month minus one day is the last day of this month, whether that is
        // the 28th, 29th, 30th or 31st.
        return {first, first.addMonths(1).addDays(-1)};
    }
    case DatePreset::Today:
    // Today and Default both fall through to the single day today.
    case DatePreset::Default:
        break;
    }
    return {today, today};
}

const QStringList &numberOperators()
{
    // The order matters: numberCondition maps each name to the SQL word at the same index.
    static const QStringList names{QStringLiteral("等于"),     QStringLiteral("大于"),     QStringLiteral("小于"),
                                   QStringLiteral("大于等于"), QStringLiteral("小于等于"), QStringLiteral("不等于")};
    return names;
}

const QStringList &textOperators()
{
    static const QStringList names{QStringLiteral("等于"), QStringLiteral("不等于"), QStringLiteral("类似于")};
    return names;
}

const QStringList &logicalOperators()
{
    static const QStringList names{QStringLiteral("等于"), QStringLiteral("不等于")};
    return names;
}

const QStringList &logicalValues()
{
    static const QStringList names{QStringLiteral("是"), QStringLiteral("否")};
    return names;
}

RuntimeCondition dateCondition(const QString &field, const DayRange &range)
{
    // These texts feed only the summary line; the clause binds the range itself.
    const QString from = SqlDates::dateText(range.first);
    const QString to = SqlDates::dateText(range.last);
    return {field, QStringLiteral("【") + field + QStringLiteral("】范围：从'") + from + QStringLiteral("'到'") + to + u'\'',
            ReportQuery::dateClause(field, QStringLiteral("范围"), range)};
}

std::optional<RuntimeCondition> numberCondition(const QString &field, const QString &oper, const QString &value)
{
    // Index-paired with numberOperators: "大于等于" sits at index 3 in both lists, so it becomes ">=".
    static const QStringList sqlWords{QStringLiteral("="), QStringLiteral(">"),  QStringLiteral("<"),
                                      QStringLiteral(">="), QStringLiteral("<="), QStringLiteral("<>")};
    const int at = numberOperators().indexOf(oper);
    // An unknown operator or a value that Decimal::parse rejects gives no condition, so nothing is
    // saved.
    if (at < 0 || !Decimal::parse(value))
        return std::nullopt;
    return RuntimeCondition{field, summaryLine(field, oper, value.trimmed()), ReportQuery::numberClause(field, sqlWords[at], value)};
}

std::optional<RuntimeCondition> textCondition(const QString &field, const QString &oper, const QString &value)
{
    // "类似于" maps to "LIKE"; the text value itself is not checked, so an empty value is accepted.
    static const QStringList sqlWords{QStringLiteral("="), QStringLiteral("<>"), QStringLiteral("LIKE")};
    const int at = textOperators().indexOf(oper);
    if (at < 0)
        return std::nullopt;
    return RuntimeCondition{field, summaryLine(field, oper, value), ReportQuery::textClause(field, sqlWords[at], value)};
}

std::optional<RuntimeCondition> logicalCondition(const QString &field, const QString &oper, const QString &value)
{
    static const QStringList sqlWords{QStringLiteral("="), QStringLiteral("<>")};
    const int at = logicalOperators().indexOf(oper);
    // Only the page's own "是" and "否" pass here, even though logicalClause takes more spellings.
    if (at < 0 || !logicalValues().contains(value))
        return std::nullopt;
    return RuntimeCondition{field, summaryLine(field, oper, value), ReportQuery::logicalClause(field, sqlWords[at], value)};
}

} // namespace ReportRuntime
