#pragma once

#include "ReportQuery.h"

#include <QStringList>

// A condition set while the report runs: its line in the summary list and its clause.
struct RuntimeCondition
{
    QString field;
    QString summary;
    SqlFragment clause;
};

// The run-time conditions not yet applied by a refresh, one per field, in the order saved. The
// summary list shows exactly the conditions the next refresh applies.
class RuntimeConditions
{
public:
    // Saving a field again replaces its condition.
    void save(const RuntimeCondition &condition);
    void clear() { m_conditions.clear(); }
    bool isEmpty() const { return m_conditions.isEmpty(); }
    QStringList summary() const;
    // " and " + each clause.
    SqlFragment pending() const;

private:
    QList<RuntimeCondition> m_conditions;
};

namespace ReportRuntime {

// The date page's presets; weeks run Monday to Sunday.
enum class DatePreset { Today, Yesterday, ThisWeek, ThisMonth, Default };
DayRange presetRange(DatePreset preset, QDate today);

// The operators of the number page ("等于" …), of the text page ("等于", "不等于", "类似于") and
// of the logical page ("等于", "不等于"); the logical page's values ("是", "否").
const QStringList &numberOperators();
const QStringList &textOperators();
const QStringList &logicalOperators();
const QStringList &logicalValues();

// `field` is a catalogued spelling (ReportCatalogue::field).
RuntimeCondition dateCondition(const QString &field, const DayRange &range);
// Nothing when the value is not a number or the operator is not one of the page's.
std::optional<RuntimeCondition> numberCondition(const QString &field, const QString &oper, const QString &value);
std::optional<RuntimeCondition> textCondition(const QString &field, const QString &oper, const QString &value);
// Nothing when the operator or the value is not one of the logical page's.
std::optional<RuntimeCondition> logicalCondition(const QString &field, const QString &oper, const QString &value);

} // namespace ReportRuntime
