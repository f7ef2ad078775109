#pragma once

#include "common/db/WarehouseRights.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <optional>
#include <stdexcept>

// A definition that cannot become a statement: a table or column outside the catalogue, an
// operator, joining word or value the report centre does not know. The runner tells the user
// "报表设置错误！请重新设置报表！".
class ReportDefinitionError : public std::runtime_error
{
public:
    explicit ReportDefinitionError(const QString &what)
        : std::runtime_error(what.toStdString())
    {
    }
};

// SQL text with one "?" per value, the values in order. Only catalogued identifiers and the
// report centre's own words are ever part of the text.
struct SqlFragment
{
    QString text;
    QVariantList values;

    bool isEmpty() const { return text.trimmed().isEmpty(); }
    SqlFragment &operator+=(const SqlFragment &other)
    {
        text += other.text;
        values += other.values;
        return *this;
    }
    // The text with ":p1", ":p2" … in place of the "?" marks, for a DataSet's named values.
    QString namedText(QHash<QString, QVariant> *named) const;
};

// An output column of a report (OutReport row with Node "输出").
struct ReportOutputColumn
{
    int id = 0;
    QString field;
    QString caption;
    QString aggregate; // Oper
    QString order;     // Order_No
    QString footer;    // FSum
    int width = 0;     // 0: none stored
    bool visible = true;
};

// A stored condition (Node "条件"), fixed ("固定") or variable (any other OtherXX).
struct ReportCondition
{
    QString field;
    QString oper;
    QString value;
    QString logic;
    QString kind;
    QString dataType;

    bool isFixed() const { return kind == QStringLiteral("固定"); }
};

struct ReportDefinition
{
    QString guid;
    QString title;
    QString table;
    QList<ReportOutputColumn> outputs;
    QList<ReportCondition> conditions;
};

// The columns of one catalogued table as the catalogue spells and types them. Report SQL pastes
// these spellings only, never the text of a definition.
class ReportCatalogue
{
public:
    // Throws ReportDefinitionError when the table is not catalogued.
    static ReportCatalogue read(QSqlDatabase db, const QString &table);

    const QString &table() const { return m_table; }
    // The catalogued spelling of a column; throws when the table has no such column.
    QString field(const QString &name) const;
    // "日期", "数字", "字符" or "逻辑"; empty for an unknown column.
    QString type(const QString &name) const { return m_types.value(name.trimmed().toLower()); }
    // The columns naming a warehouse (a transfer names two), which must hold one of the operator's
    // warehouses; empty when the table has none.
    QStringList warehouseColumns() const;

private:
    QString m_table;
    QStringList m_warehouseColumns; // named by the catalogue (OutTable.DepotField)
    QHash<QString, QString> m_names; // lower case -> catalogued spelling
    QHash<QString, QString> m_types;
};

// The parts of a report's one select, as the window keeps them between refreshes.
struct ReportStatement
{
    QString selectPart; // "select " + list + " from " + table; empty when nothing is shown
    SqlFragment where;  // " where 1=1 " and the conditions, or empty
    QString groupOrder; // " Group by …" + " order by …"

    bool runs() const { return !selectPart.isEmpty(); }
    // select + where + pending run-time conditions + group and order.
    SqlFragment sql(const SqlFragment &pending = {}) const;
};

// A day range of a date condition: every moment from the first day's start to the last day's end.
struct DayRange
{
    QDate first;
    QDate last;
};

namespace ReportQuery {

inline const QString SettingError = QStringLiteral("报表设置错误！请重新设置报表！");

// The head, output and condition rows of a report, outputs in their saved order.
ReportDefinition read(QSqlDatabase db, const QString &guid);

// Which stored conditions take part: all of them, or the fixed ones only (once the user sets
// run-time conditions in place of the variable ones).
enum class Conditions { All, FixedOnly };

// The statement of a definition over its catalogued table, restricted to the operator's
// warehouses where the table names one. Throws ReportDefinitionError.
ReportStatement build(const ReportDefinition &definition, const ReportCatalogue &catalogue,
                      const WarehouseRights &rights, QDate today, Conditions conditions = Conditions::All);

// The clause of one stored condition; empty for "<全部>".
SqlFragment conditionClause(const ReportCondition &condition, const ReportCatalogue &catalogue, QDate today);

// A date preset of a stored condition ("<今天>", "<昨天>", "<明天>", "<本月>", "<本年>").
std::optional<DayRange> presetRange(const QString &value, QDate today);
// A date comparison that holds for date and date-time columns alike.
SqlFragment dateClause(const QString &field, const QString &oper, const DayRange &range);
// A comparison ("=", ">", ">=", "<", "<=", "<>"; text also "LIKE", containing) with a bound value;
// an unknown comparison or a number that is none is a ReportDefinitionError.
SqlFragment textClause(const QString &field, const QString &oper, const QString &value);
SqlFragment numberClause(const QString &field, const QString &oper, const QString &value);
// "=" or "<>" with "是"/"否" (also "<是>", "1", "True" …) against a 0/1 flag.
SqlFragment logicalClause(const QString &field, const QString &oper, const QString &value);

} // namespace ReportQuery
