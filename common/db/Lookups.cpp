/*
 * Builds and runs the small look-up queries in the shape "select <columns> from <table> [where
 * <condition>]" and turns each result into display text. Before any SQL is run, the table must
 * pass Sql::requireIdentifier and every column must pass isColumnExpression. Conditions come as
 * Where values with "?" placeholders, and both() merges their texts and parameter lists together.
 * Every read formats values through DataSet::displayText. The combo and pick-list readers catch
 * any std::exception and return nullopt instead.
 */
#include "Lookups.h"

#include "DataSet.h"
#include "DbError.h"
#include "Sql.h"

#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>
#include <exception>

namespace Lookups {

namespace {

// The built-in administrator is kept out of every staff combo.
const QString AdministratorName = QStringLiteral("管理员");

// Numeric formatting is chosen from the column's declared meta type in the query record, not from
// the value in the current row.
bool isNumericField(const QSqlQuery &query, int column)
{
    return DataSet::isNumericType(query.record().field(column).metaType());
}

QString displayText(const QSqlQuery &query, int column)
{
    return DataSet::displayText(query.value(column), isNumericField(query, column));
}

// "select <what> from <table> [where <condition>]". The table is checked here; callers
// build `what` from checked column expressions only.
QString selectText(const QString &what, const QString &table, const Where &where)
{
    // The table is checked here once, so no caller has to repeat the check; `where.condition` is
    // appended as it stands and its values stay in `where.params`.
    Sql::requireIdentifier(table);
    QString sql = QStringLiteral("select ") + what + QStringLiteral(" from ") + table;
    if (!where.isEmpty())
        sql += QStringLiteral(" where ") + where.condition;
    return sql;
}

QString checkedColumns(const QStringList &columns)
{
    for (const QString &column : columns)
        requireColumnExpression(column);
    return columns.join(u',');
}

// The item is selected first and the key second, so column 0 is the item and column 1 the key;
// both lists grow one entry per row, so they stay aligned by index.
KeyedItems readKeyedItems(QSqlDatabase db, const QString &table, const Where &where, const QString &keyColumn,
                          const QString &itemColumn, bool trimmed)
{
    QSqlQuery query = Sql::exec(db, selectText(checkedColumns({itemColumn, keyColumn}), table, where), where.params);
    KeyedItems result;
    while (query.next()) {
        const QString item = displayText(query, 0);
        const QString key = displayText(query, 1);
        result.items << (trimmed ? item.trimmed() : item);
        result.keys << (trimmed ? key.trimmed() : key);
    }
    return result;
}

Where backOfficeComboCondition(const QString &table, const Where &where, const WarehouseRights &rights)
{
    // Table names are matched without regard to case, so "DepotMsg" and "depotmsg" get the same
    // rule.
    if (table.compare(QStringLiteral("DEPOTMSG"), Qt::CaseInsensitive) == 0)
        return both(where, rightsFilter(QStringLiteral("FNo"), rights));
    if (table.compare(QStringLiteral("PERMSG"), Qt::CaseInsensitive) == 0)
        return both(where, {QStringLiteral("FName<>?"), {AdministratorName}});
    return where;
}

bool isIdentifierStart(QChar c)
{
    return c.isLetter() || c == u'_';
}

bool isIdentifierPart(QChar c)
{
    return c.isLetterOrNumber() || c == u'_';
}

} // namespace

// An empty side returns the other side unchanged, without brackets. Parameters follow placeholder
// order: {"FNo=?",[1]} and {"FName<>?",["x"]} become "(FNo=?) and (FName<>?)" with [1,"x"].
Where both(const Where &a, const Where &b)
{
    if (a.isEmpty())
        return b;
    if (b.isEmpty())
        return a;
    return {u'(' + a.condition + QStringLiteral(") and (") + b.condition + u')', a.params + b.params};
}

Where rightsFilter(const QString &column, const WarehouseRights &rights)
{
    // Full rights yield an empty Where, which both() then drops.
    if (rights.full)
        return {};
    Sql::requireIdentifier(column);
    Where filter;
    // The in-list's values are written into `filter.params` through the pointer, so the condition
    // and its values are built together.
    filter.condition = column + QStringLiteral(" in ") + rights.inClause(&filter.params);
    return filter;
}

QString firstRowSql(const QString &table, const QString &column, const Where &where)
{
    // Both readFieldValue overloads build the same text, so a cached statement is found again for
    // the same table, column and condition.
    return selectText(checkedColumns({column}), table, where) + QStringLiteral(" limit 1");
}

QString readFieldValue(QSqlDatabase db, const QString &table, const QString &column, const Where &where)
{
    QSqlQuery query = Sql::exec(db, firstRowSql(table, column, where), where.params);
    // With no row the result is an empty string, the same as a row whose value displays as empty.
    return query.next() ? displayText(query, 0) : QString();
}

QString readFieldValue(StatementCache &statements, QSqlDatabase db, const QString &table, const QString &column,
                       const Where &where)
{
    PreparedStatement &statement = statements.statement(db, firstRowSql(table, column, where));
    QSqlQuery &query = statement.run(where.params);
    // The value is copied out before release() hands the statement back to the cache.
    const QString value = query.next() ? displayText(query, 0) : QString();
    statement.release();
    return value;
}

Decimal sumDecimal(QSqlDatabase db, const QString &table, const QString &column, const Where &where)
{
    // The column is checked before it is wrapped in sum().
    const QString what = QStringLiteral("sum(") + checkedColumns({column}) + QStringLiteral(") as je");
    const QString sql = selectText(what, table, where);
    return Decimal::fromVariant(Sql::scalar(db, sql, where.params));
}

QString sumColumn(QSqlDatabase db, const QString &table, const QString &column, const Where &where)
{
    return sumDecimal(db, table, column, where).toString();
}

QStringList listColumn(QSqlDatabase db, const QString &table, const QString &column, bool ordered, const Where &where)
{
    QString sql = selectText(checkedColumns({column}), table, where);
    if (ordered)
        sql += QStringLiteral(" order by ") + column;
    QSqlQuery query = Sql::exec(db, sql, where.params);
    QStringList values;
    while (query.next())
        values << displayText(query, 0).trimmed();
    return values;
}

QStringList listKeyName(QSqlDatabase db, const QString &table, const QString &first, const Where &where,
                        const QString &second, const WarehouseRights &rights, bool cardTypesByTypeNo)
{
    // The FTypeNo column is used only when the flag is set and the table is ICCardType; every
    // other table filters on FNo.
    const bool cardTypes = cardTypesByTypeNo && table.compare(QStringLiteral("ICCardType"), Qt::CaseInsensitive) == 0;
    const QString rightsColumn = cardTypes ? QStringLiteral("FTypeNo") : QStringLiteral("FNo");
    const Where condition = both(where, rightsFilter(rightsColumn, rights));
    QSqlQuery query = Sql::exec(db, selectText(checkedColumns({first, second}), table, condition), condition.params);
    QStringList lines;
    while (query.next())
        lines << displayText(query, 0) + u'|' + displayText(query, 1);
    return lines;
}

std::optional<KeyedItems> comboItems(QSqlDatabase db, const QString &table, const Where &where,
                                     const QString &keyColumn, const QString &itemColumn,
                                     const WarehouseRights &rights, bool backOfficeTableRules)
{
    // Any std::exception, whether from the identifier checks or from the query, turns into
    // nullopt.
    try {
        const Where condition = backOfficeTableRules ? backOfficeComboCondition(table, where, rights) : where;
        return readKeyedItems(db, table, condition, keyColumn, itemColumn, true);
    } catch (const std::exception &) {
        return std::nullopt;
    }
}

std::optional<KeyedItems> gridPickList(QSqlDatabase db, const QString &table, const Where &where,
                                       const QString &keyColumn, const QString &itemColumn)
{
    try {
        return readKeyedItems(db, table, where, keyColumn, itemColumn, false);
    } catch (const std::exception &) {
        return std::nullopt;
    }
}

bool isColumnExpression(const QString &text)
{
    // Comment openers would end the statement early whatever follows.
    if (text.contains(QStringLiteral("--")) || text.contains(QStringLiteral("/*")))
        return false;
    // A small state machine where wantOperand alternates between operand and operator. For
    // "FSL*FJJ", FSL sets it false, * sets it true and FJJ sets it false again, so the text
    // passes. "a b" fails because the letter comes where an operator is expected.
    bool wantOperand = true;
    int depth = 0;
    for (qsizetype i = 0; i < text.size();) {
        const QChar c = text[i];
        if (c.isSpace()) {
            ++i;
        } else if (wantOperand && (c == u'(' || c == u'-' || c == u'+')) {
            depth += c == u'(';
            ++i;
        } else if (wantOperand && isIdentifierStart(c)) {
            while (i < text.size() && isIdentifierPart(text[i]))
                ++i;
            wantOperand = false;
        } else if (wantOperand && c.isDigit() && c.unicode() < 128) {
            while (i < text.size() && ((text[i].isDigit() && text[i].unicode() < 128) || text[i] == u'.'))
                ++i;
            wantOperand = false;
        } else if (!wantOperand && c == u')' && depth > 0) {
            --depth;
            ++i;
        } else if (!wantOperand && (c == u'+' || c == u'-' || c == u'*' || c == u'/')) {
            wantOperand = true;
            ++i;
        } else {
            return false;
        }
    }
    // The text must end on an operand with every bracket closed, so "(FSL+1" and "FSL*" are
    // rejected.
    return !wantOperand && depth == 0;
}

void requireColumnExpression(const QString &text)
{
    if (!isColumnExpression(text))
        throw DbError(QStringLiteral("not a column or simple column expression: ") + text);
}

} // namespace Lookups
