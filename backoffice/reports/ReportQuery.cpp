/*
 * Turns a stored report definition into one parameterised SELECT. ReportQuery::read loads the
 * head, output and condition rows of a report. ReportCatalogue::read loads the catalogued table,
 * its columns with their types, and its warehouse columns. build then maps every named column
 * through the catalogue, turns each condition into a SqlFragment according to its column type,
 * joins fixed and variable conditions in separate bracketed lists, and adds the operator's
 * warehouse restriction. Only identifiers checked by the catalogue reach the SQL text; values
 * travel as bound "?" parameters, which namedText can turn into ":pN" names. An unknown column,
 * comparison or joining word, or a value that does not parse, throws ReportDefinitionError.
 */
#include "ReportQuery.h"

#include "common/db/Sql.h"
#include "common/db/SqlDates.h"
#include "common/text/Decimal.h"

#include <QRegularExpression>
#include <QSqlQuery>

namespace {

const QString All = QStringLiteral("<全部>");

QString trimmed(const QSqlQuery &query, const char *field)
{
    // Values are looked up by column name, so read() can use "select *" and stay independent of
    // column order.
    return query.value(QString::fromLatin1(field)).toString().trimmed();
}

// The comparison words a stored condition may use, as SQL writes them.
std::optional<QString> comparison(const QString &oper)
{
    // LIKE is not in the list: textClause and dateClause handle it before asking for a comparison.
    static const QStringList known{QStringLiteral("="), QStringLiteral(">"), QStringLiteral(">="),
                                   QStringLiteral("<"), QStringLiteral("<="), QStringLiteral("<>")};
    if (known.contains(oper))
        return oper;
    return std::nullopt;
}

[[noreturn]] void refuse(const QString &what)
{
    throw ReportDefinitionError(what);
}

QString requiredComparison(const QString &oper)
{
    const auto op = comparison(oper);
    if (!op)
        refuse(QStringLiteral("unknown comparison: ") + oper);
    return *op;
}

std::optional<int> logicalValue(const QString &value)
{
    // Matching ignores case, so "true" and "TRUE" count as yes. Anything else, including an empty
    // value, gives no flag.
    static const QStringList yes{QStringLiteral("<是>"), QStringLiteral("是"), QStringLiteral("1"), QStringLiteral("True")};
    static const QStringList no{QStringLiteral("<否>"), QStringLiteral("否"), QStringLiteral("0"), QStringLiteral("False")};
    if (yes.contains(value, Qt::CaseInsensitive))
        return 1;
    if (no.contains(value, Qt::CaseInsensitive))
        return 0;
    return std::nullopt;
}

QDate dateOf(const QString &text)
{
    // The text is normalised by SqlDates first and then read only in the yyyy-MM-dd form. An
    // unreadable date gives an invalid QDate.
    return QDate::fromString(SqlDates::normalizedDateText(text.trimmed()), QStringLiteral("yyyy-MM-dd"));
}

// "从" a "至" b, a single date, or a preset.
std::optional<DayRange> dateValue(const QString &value, QDate today)
{
    // Tried first. Text with both "从" and "至" whose sides are not both dates is refused outright;
    // it is never tried as a single date or a preset.
    static const QRegularExpression range(QStringLiteral("^从(.*)至(.*)$"));
    if (const auto match = range.match(value); match.hasMatch()) {
        const QDate first = dateOf(match.captured(1));
        const QDate last = dateOf(match.captured(2));
        if (first.isValid() && last.isValid())
            return DayRange{first, last};
        return std::nullopt;
    }
    // A single date becomes a one-day range whose first and last days are the same.
    if (const QDate day = dateOf(value); day.isValid())
        return DayRange{day, day};
    return ReportQuery::presetRange(value, today);
}

SqlFragment storedDateClause(const QString &field, const QString &oper, const QString &value, QDate today)
{
    const auto range = dateValue(value, today);
    if (!range)
        refuse(QStringLiteral("not a date: ") + value);
    return ReportQuery::dateClause(field, oper, *range);
}

// The joining word a condition leaves for the next one of its list.
QString joiningWord(const QString &logic)
{
    // An empty Logic counts as AND, so a list saved without any joining words is all ANDs.
    if (logic.isEmpty() || logic.compare(QStringLiteral("AND"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("AND");
    if (logic.compare(QStringLiteral("OR"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("OR");
    refuse(QStringLiteral("unknown joining word: ") + logic);
}

// The conditions of one list, each joined by the word of the condition before it.
class ConditionList
{
public:
    void add(const SqlFragment &clause, const QString &logic)
    {
        // The word placed between two clauses is the one the previous condition left, so the last
        // condition's own word is never used. Example: A (OR), B (AND), C gives "A OR B AND C".
        if (!m_clauses.isEmpty())
            m_clauses.text += u' ' + m_pendingWord + u' ';
        m_clauses += clause;
        m_pendingWord = joiningWord(logic);
    }
    // " and (" list ")": the brackets keep an OR of the list from reaching past it.
    SqlFragment joined() const
    {
        if (m_clauses.isEmpty())
            return {};
        // Values stay in step with the "?" marks because each add appends the clause's values
        // after those already gathered.
        return SqlFragment{QStringLiteral(" and (") + m_clauses.text + u')', m_clauses.values};
    }

private:
    SqlFragment m_clauses;
    QString m_pendingWord;
};

QString selectItem(const QString &field, const QString &aggregate)
{
    static const QHash<QString, QString> functions{
        {QStringLiteral("求和"), QStringLiteral("sum")},   {QStringLiteral("最大值"), QStringLiteral("Max")},
        {QStringLiteral("最小值"), QStringLiteral("MIN")}, {QStringLiteral("平均值"), QStringLiteral("AVG")},
        {QStringLiteral("计数"), QStringLiteral("Count")},
    };
    const QString function = functions.value(aggregate);
    // An unknown aggregate, including "Group" and an empty one, selects the column as it is. A
    // known one keeps the column name as its alias, e.g. "sum(Qty) as Qty".
    return function.isEmpty() ? field : function + u'(' + field + QStringLiteral(") as ") + field;
}

// Every warehouse a row names must be one of the operator's: a transfer's source and target alike.
SqlFragment rightsClause(const ReportCatalogue &catalogue, const WarehouseRights &rights)
{
    SqlFragment clause;
    if (rights.full)
        return clause;
    // Each warehouse column gets its own IN list, built by a separate inClause call with the
    // clause's value list. Because the tests are joined by "and", a row passes only when every
    // such column holds a warehouse the operator may see. Full rights add no test at all.
    for (const QString &column : catalogue.warehouseColumns()) {
        const QString list = rights.inClause(&clause.values);
        clause.text += QStringLiteral(" and ") + column + QStringLiteral(" in ") + list;
    }
    return clause;
}

} // namespace

QString SqlFragment::namedText(QHash<QString, QVariant> *named) const
{
    QString result;
    // The n-th "?" becomes ":pn" and is paired with the n-th value. Example: "a = ? and b < ?"
    // with {1, 2} gives "a = :p1 and b < :p2", with p1=1 and p2=2. A "?" without a matching value
    // gets the default QVariant from value().
    int next = 0;
    for (const QChar c : text) {
        if (c != u'?') {
            result += c;
            continue;
        }
        const QString name = QStringLiteral("p%1").arg(++next);
        result += u':' + name;
        named->insert(name, values.value(next - 1));
    }
    return result;
}

ReportCatalogue ReportCatalogue::read(QSqlDatabase db, const QString &table)
{
    ReportCatalogue catalogue;
    // The table is matched ignoring case. The spelling stored in TName is the one that later
    // appears in the SQL.
    QSqlQuery row = Sql::exec(db, QStringLiteral("select TName, DepotField from OutTable where lower(TName)=lower(?)"), {table.trimmed()});
    if (!row.next())
        refuse(QStringLiteral("table not catalogued: ") + table);
    catalogue.m_table = row.value(0).toString().trimmed();
    // The stored name is pasted into the FROM clause, so it must pass as an identifier.
    if (!Sql::isIdentifier(catalogue.m_table))
        refuse(QStringLiteral("table not catalogued: ") + table);
    // A warehouse column that could not be pasted would let the rows of every warehouse through.
    for (const QString &column : row.value(1).toString().split(u',', Qt::SkipEmptyParts)) {
        // DepotField is a comma list. Empty items are dropped, and any remaining item that is not
        // an identifier fails the whole read.
        if (!Sql::isIdentifier(column.trimmed()))
            refuse(QStringLiteral("warehouse column unfit: ") + column);
        catalogue.m_warehouseColumns << column.trimmed();
    }
    // Columns are matched by the table's stored name, ignoring case. The keys of m_names and
    // m_types are lower-cased, so field() and the type lookup ignore case as well.
    QSqlQuery columns = Sql::exec(db, QStringLiteral("select FName, XType from OutField where lower(TName)=lower(?)"),
                                  {catalogue.m_table});
    while (columns.next()) {
        const QString field = columns.value(0).toString().trimmed();
        if (!Sql::isIdentifier(field))
            continue; // a catalogue row that could not be pasted safely is not offered at all
        catalogue.m_names.insert(field.toLower(), field);
        catalogue.m_types.insert(field.toLower(), columns.value(1).toString().trimmed());
    }
    return catalogue;
}

QString ReportCatalogue::field(const QString &name) const
{
    // Returns the catalogue's spelling, so asking for "QTY" yields the stored "Qty". A name the
    // catalogue lacks, or one dropped as a non-identifier, throws.
    const QString field = m_names.value(name.trimmed().toLower());
    if (field.isEmpty())
        refuse(QStringLiteral("column not catalogued: ") + name);
    return field;
}

// The columns the catalogue names, and the usual warehouse columns of a table a shop catalogued
// without naming any.
QStringList ReportCatalogue::warehouseColumns() const
{
    QStringList columns = m_warehouseColumns;
    // Each usual name is added only when the table catalogues it and it is not already listed,
    // compared ignoring case.
    for (const char *column : {"fdepotno", "depotno", "fdepot", "ydepotno", "mdepotno"}) {
        const QString field = m_names.value(QString::fromLatin1(column));
        if (!field.isEmpty() && !columns.contains(field, Qt::CaseInsensitive))
            columns << field;
    }
    return columns;
}

SqlFragment ReportStatement::sql(const SqlFragment &pending) const
{
    // Assembly order: select and from, the statement's own where, the pending clauses, then group
    // by and order by.
    SqlFragment result{selectPart, {}};
    result += where;
    // Fragments such as those from ConditionList::joined begin with " and ". Without a where of
    // its own, " where 1=1 " gives pending clauses a valid start.
    if (where.isEmpty() && !pending.isEmpty())
        result.text += QStringLiteral(" where 1=1 ");
    result += pending;
    result.text += groupOrder;
    return result;
}

namespace ReportQuery {

SqlFragment textClause(const QString &field, const QString &oper, const QString &value)
{
    if (oper.compare(QStringLiteral("LIKE"), Qt::CaseInsensitive) == 0)
        return {QStringLiteral("upper(%1) like upper(?)").arg(field), {u'%' + value + u'%'}};
    return {QStringLiteral("%1 %2 ?").arg(field, requiredComparison(oper)), {value}};
}

// Numbers are bound and read as numbers by both engines, also against a computed column.
SqlFragment numberClause(const QString &field, const QString &oper, const QString &value)
{
    // The value is parsed by Decimal and bound as its normalised text. The SQL casts it back to
    // numeric, so it is compared as a number rather than as text.
    const auto number = Decimal::parse(value);
    if (!number)
        refuse(QStringLiteral("not a number: ") + value);
    return {QStringLiteral("%1 %2 cast(? as numeric)").arg(field, requiredComparison(oper)), {number->toString()}};
}

// A flag compares as the number it is stored as.
SqlFragment logicalClause(const QString &field, const QString &oper, const QString &value)
{
    const auto flag = logicalValue(value);
    // A flag allows only = and <>, and it binds 1 or 0.
    if (!flag || (oper != QStringLiteral("=") && oper != QStringLiteral("<>")))
        refuse(QStringLiteral("not a logical condition: ") + oper + u' ' + value);
    return {QStringLiteral("%1 %2 ?").arg(field, oper), {*flag}};
}

ReportDefinition read(QSqlDatabase db, const QString &guid)
{
    bool isNumber = false;
    // The number is normalised, so "007" reads as 7 and the definition's guid becomes "7".
    const int number = guid.trimmed().toInt(&isNumber);
    if (!isNumber)
        refuse(QStringLiteral("not a report number: ") + guid);
    ReportDefinition definition;
    definition.guid = QString::number(number);
    // Columns without a saved position follow those with one, on both engines.
    QSqlQuery rows = Sql::exec(db,
                               QStringLiteral("select * from OutReport where (Node='表' or Node='输出' or Node='条件') and GUID=? "
                                              "order by Node, case when FSort is null then 1 else 0 end, FSort, id"),
                               {number});
    while (rows.next()) {
        const QString node = trimmed(rows, "Node");
        const QString field = trimmed(rows, "HZField_Name");
        if (node == QStringLiteral("表")) {
            definition.table = field;
            definition.title = trimmed(rows, "Field_BName");
        } else if (node == QStringLiteral("输出")) {
            const QString shown = trimmed(rows, "XianShi");
            // XianShi of "0", or "False" in any case, hides the column. Any other value, including
            // an empty one, shows it.
            definition.outputs << ReportOutputColumn{rows.value(QStringLiteral("id")).toInt(),
                                                     field,
                                                     trimmed(rows, "Field_BName"),
                                                     trimmed(rows, "Oper"),
                                                     trimmed(rows, "Order_No"),
                                                     trimmed(rows, "FSum"),
                                                     trimmed(rows, "FWidth").toInt(),
                                                     shown != QStringLiteral("0") && shown.compare(QStringLiteral("False"), Qt::CaseInsensitive) != 0};
        } else {
            // Every row that is neither 表 nor 输出 is taken as a condition; the query returns only
            // those three nodes.
            definition.conditions << ReportCondition{field,
                                                     trimmed(rows, "Oper"),
                                                     trimmed(rows, "OutValue"),
                                                     trimmed(rows, "Logic"),
                                                     trimmed(rows, "OtherXX"),
                                                     trimmed(rows, "DataType")};
        }
    }
    return definition;
}

std::optional<DayRange> presetRange(const QString &value, QDate today)
{
    if (value == QStringLiteral("<今天>"))
        return DayRange{today, today};
    if (value == QStringLiteral("<昨天>"))
        return DayRange{today.addDays(-1), today.addDays(-1)};
    if (value == QStringLiteral("<明天>"))
        return DayRange{today.addDays(1), today.addDays(1)};
    if (value == QStringLiteral("<本月>")) {
        const QDate first(today.year(), today.month(), 1);
        // The month's last day is the first of the next month minus one day, so February of a leap
        // year ends on the 29th.
        return DayRange{first, first.addMonths(1).addDays(-1)};
    }
    if (value == QStringLiteral("<本年>"))
        return DayRange{QDate(today.year(), 1, 1), QDate(today.year(), 12, 31)};
    return std::nullopt;
}

// The range is every moment of its days: from the first day's start up to the next day after the
// last, so that date-time values stamped during the last day belong to it.
SqlFragment dateClause(const QString &field, const QString &oper, const DayRange &range)
{
    // from and after bound a half-open span. ">" a day therefore means from the start of the
    // following day, and "<=" means before the start of the following day.
    const QString from = SqlDates::dateText(range.first);
    const QString after = SqlDates::rangeEnd(range.last);
    const QString inRange = QStringLiteral("(%1 >= ? and %1 < ?)").arg(field);
    // "=" and LIKE mean the same as the range here: anywhere within the days.
    if (oper == QStringLiteral("范围") || oper == QStringLiteral("=") || oper.compare(QStringLiteral("LIKE"), Qt::CaseInsensitive) == 0)
        return {inRange, {from, after}};
    if (oper == QStringLiteral("<>"))
        return {QStringLiteral("(%1 < ? or %1 >= ?)").arg(field), {from, after}};
    if (oper == QStringLiteral(">"))
        return {QStringLiteral("%1 >= ?").arg(field), {after}};
    if (oper == QStringLiteral(">="))
        return {QStringLiteral("%1 >= ?").arg(field), {from}};
    if (oper == QStringLiteral("<"))
        return {QStringLiteral("%1 < ?").arg(field), {from}};
    if (oper == QStringLiteral("<="))
        return {QStringLiteral("%1 < ?").arg(field), {after}};
    refuse(QStringLiteral("unknown date comparison: ") + oper);
}

SqlFragment conditionClause(const ReportCondition &condition, const ReportCatalogue &catalogue, QDate today)
{
    // "<全部>" means no restriction: no clause is built and the column is not even checked.
    if (condition.value == All)
        return {};
    const QString field = catalogue.field(condition.field);
    // The catalogue's type wins. The type saved with the condition is used only when the catalogue
    // has none for the column, and any other type is compared as text.
    QString type = catalogue.type(field);
    if (type.isEmpty())
        type = condition.dataType;
    if (type == QStringLiteral("日期"))
        return storedDateClause(field, condition.oper, condition.value, today);
    if (type == QStringLiteral("数字"))
        return numberClause(field, condition.oper, condition.value);
    if (type == QStringLiteral("逻辑"))
        return logicalClause(field, condition.oper, condition.value);
    return textClause(field, condition.oper, condition.value);
}

ReportStatement build(const ReportDefinition &definition, const ReportCatalogue &catalogue,
                      const WarehouseRights &rights, QDate today, Conditions conditions)
{
    QStringList selectList, groupList, orderList;
    for (const ReportOutputColumn &column : definition.outputs) {
        // Every output column goes through the catalogue, so a single unknown column throws for
        // the whole report.
        const QString field = catalogue.field(column.field);
        // A "Group" column is both grouped by and selected plainly, since selectItem knows no
        // "Group" function.
        if (column.aggregate == QStringLiteral("Group"))
            groupList << field;
        if (column.order == QStringLiteral("升序"))
            orderList << field;
        else if (column.order == QStringLiteral("降序"))
            orderList << field + QStringLiteral(" desc");
        selectList << selectItem(field, column.aggregate);
    }
    ConditionList fixed, variable;
    for (const ReportCondition &condition : definition.conditions) {
        // FixedOnly drops variable conditions entirely. Otherwise each condition goes to the list
        // that isFixed chooses.
        if (conditions == Conditions::FixedOnly && !condition.isFixed())
            continue;
        const SqlFragment clause = conditionClause(condition, catalogue, today);
        if (clause.isEmpty())
            continue; // "<全部>" leaves the joining word for the next condition
        (condition.isFixed() ? fixed : variable).add(clause, condition.logic);
    }
    ReportStatement statement;
    // With no output columns the statement stays empty and nothing is selected.
    if (selectList.isEmpty())
        return statement;
    statement.selectPart = QStringLiteral("select ") + selectList.join(u',') + QStringLiteral(" from ") + catalogue.table();
    SqlFragment where = fixed.joined();
    where += variable.joined();
    where += rightsClause(catalogue, rights);
    if (!where.isEmpty())
        statement.where = SqlFragment{QStringLiteral(" where 1=1 "), {}} += where;
    if (!groupList.isEmpty())
        statement.groupOrder += QStringLiteral(" Group by ") + groupList.join(u',');
    if (!orderList.isEmpty())
        statement.groupOrder += QStringLiteral(" order by ") + orderList.join(u',');
    return statement;
}

} // namespace ReportQuery
