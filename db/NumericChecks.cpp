#include "NumericChecks.h"

#include "common/db/DbError.h"
#include "common/db/Sql.h"
#include "common/db/SqlDialect.h"

#include <QRegularExpression>
#include <QSqlQuery>

namespace NumericChecks {

namespace {

struct Column
{
    QString name;
    bool notNull = false;
};

struct Table
{
    QString name;
    QString sql;              // its definition as the store keeps it
    QStringList columns;      // every column, in order
    QList<Column> unchecked;  // numeric columns without their check
};

// Schema objects the rebuild removes and makes again from their own text.
struct SchemaObject
{
    QString type;
    QString name;
    QString sql;
};

// Declared as a number: an integer, a decimal or a floating type. (SQLite gives any other unknown
// type name a numeric affinity too, a "date" say; such a column keeps its text.)
bool isNumericType(const QString &declared)
{
    static const QRegularExpression number(QStringLiteral("int|num|dec|real|floa|doub"), QRegularExpression::CaseInsensitiveOption);
    return number.match(declared).hasMatch();
}

bool hasCheck(const QString &tableSql, const QString &column)
{
    const QRegularExpression check(QStringLiteral("typeof\\s*\\(\\s*[\"`\\[]?%1[\"`\\]]?\\s*\\)")
                                       .arg(QRegularExpression::escape(column)),
                                   QRegularExpression::CaseInsensitiveOption);
    return check.match(tableSql).hasMatch();
}

QStringList strings(QSqlDatabase db, const QString &sql, const QVariantList &params = {})
{
    QStringList values;
    QSqlQuery query = Sql::exec(db, sql, params);
    while (query.next())
        values << query.value(0).toString();
    return values;
}

Table tableOf(QSqlDatabase db, const QString &name)
{
    Table table{name, Sql::scalar(db, QStringLiteral("select sql from sqlite_schema where type='table' and name=?"), {name}).toString(),
                {}, {}};
    QSqlQuery info = Sql::exec(db, QStringLiteral("select name, type, \"notnull\", pk from pragma_table_info(?)"), {name});
    int keyColumns = 0;
    QString integerKey;
    while (info.next()) {
        const QString column = info.value(0).toString();
        table.columns << column;
        if (info.value(3).toInt() > 0) {
            ++keyColumns;
            if (info.value(1).toString().compare(QLatin1String("integer"), Qt::CaseInsensitive) == 0)
                integerKey = column;
        }
        if (isNumericType(info.value(1).toString()) && !hasCheck(table.sql, column))
            table.unchecked.append({column, info.value(2).toInt() != 0});
    }
    // The row id itself ("integer primary key") refuses anything but an integer already.
    if (keyColumns == 1 && !integerKey.isEmpty())
        table.unchecked.removeIf([&](const Column &c) { return c.name == integerKey; });
    return table;
}

// The store's own tables; a virtual table and the shadow tables behind it are listed apart.
QList<Table> tablesLackingChecks(QSqlDatabase db)
{
    QList<Table> tables;
    for (const QString &name : strings(db, QStringLiteral("select name from pragma_table_list where schema='main' and type='table' "
                                                          "and name not like 'sqlite%' order by name"))) {
        Table table = tableOf(db, name);
        if (!table.unchecked.isEmpty())
            tables << table;
    }
    return tables;
}

// A blank text stands for no number; anything else that is no number is the shop's to correct.
void refuseText(QSqlDatabase db, const Table &table)
{
    for (const Column &column : table.unchecked) {
        const QString blankAllowed =
            column.notNull ? QString() : QStringLiteral(" and not (typeof(%1)='text' and trim(%1)='')").arg(column.name);
        QSqlQuery found = Sql::exec(db, QStringLiteral("select rowid, %1 from %2 where typeof(%1) not in ('integer','real','null')%3 "
                                                       "limit 1")
                                            .arg(column.name, table.name, blankAllowed));
        if (found.next())
            throw DbError(QStringLiteral("%1.%2 holds \"%3\" in row %4, which is no number; correct it and upgrade again")
                              .arg(table.name, column.name, found.value(1).toString(), found.value(0).toString()));
    }
}

QString checkedDefinition(const Table &table)
{
    QStringList checks;
    for (const Column &column : table.unchecked)
        checks << checkOf(column.name);
    const qsizetype end = table.sql.lastIndexOf(u')');
    if (end < 0)
        throw DbError(QStringLiteral("unexpected definition of table ") + table.name);
    return table.sql.left(end).trimmed() + QStringLiteral(",\n    ") + checks.join(QStringLiteral(",\n    ")) + QStringLiteral("\n")
        + table.sql.mid(end);
}

bool exists(QSqlDatabase db, const QString &name)
{
    return Sql::scalar(db, QStringLiteral("select count(*) from sqlite_schema where name=?"), {name}).toInt() > 0;
}

// The row ids an autoincrement table handed out are never handed out again, also after a rebuild.
class IdSequence
{
public:
    IdSequence(QSqlDatabase db, const QString &table)
        : m_db(db), m_table(table)
    {
        if (exists(db, QStringLiteral("sqlite_sequence")))
            m_last = Sql::scalar(db, QStringLiteral("select seq from sqlite_sequence where name=?"), {table});
    }
    void restore() const
    {
        if (m_last.isNull())
            return;
        if (Sql::execAffected(m_db, QStringLiteral("update sqlite_sequence set seq=max(seq, ?) where name=?"), {m_last, m_table}) == 0)
            Sql::exec(m_db, QStringLiteral("insert into sqlite_sequence(name, seq) values(?, ?)"), {m_table, m_last});
    }

private:
    QSqlDatabase m_db;
    QString m_table;
    QVariant m_last;
};

// The planner's statistics of the table's indexes, whether gathered or described by the schema.
class Statistics
{
public:
    Statistics(QSqlDatabase db, const QString &table)
        : m_db(db), m_table(table)
    {
        if (!exists(db, QStringLiteral("sqlite_stat1")))
            return;
        QSqlQuery rows = Sql::exec(db, QStringLiteral("select idx, stat from sqlite_stat1 where tbl=?"), {table});
        while (rows.next())
            m_rows.append({rows.value(0), rows.value(1)});
    }
    bool any() const { return !m_rows.isEmpty(); }
    void restore() const
    {
        if (!any())
            return;
        Sql::exec(m_db, QStringLiteral("delete from sqlite_stat1 where tbl=?"), {m_table});
        for (const auto &[index, stat] : m_rows)
            Sql::exec(m_db, QStringLiteral("insert into sqlite_stat1(tbl, idx, stat) values(?, ?, ?)"), {m_table, index, stat});
    }

private:
    QSqlDatabase m_db;
    QString m_table;
    QList<std::pair<QVariant, QVariant>> m_rows;
};

// The table made again under its own name with the checks in its definition, as SQLite's
// documentation describes a change no ALTER TABLE can make.
bool rebuild(QSqlDatabase db, const Table &table)
{
    const QString old = table.name + QStringLiteral("_unchecked");
    const QStringList indexes = strings(db, QStringLiteral("select sql from sqlite_schema where type='index' and tbl_name=? "
                                                           "and sql is not null order by rowid"),
                                        {table.name});
    const IdSequence sequence(db, table.name);
    const Statistics statistics(db, table.name);
    QStringList values = table.columns;
    for (const Column &column : table.unchecked) {
        values[table.columns.indexOf(column.name)] =
            QStringLiteral("case when typeof(%1)='text' and trim(%1)='' then null else %1 end").arg(column.name);
    }
    Sql::run(db, QStringLiteral("alter table %1 rename to %2").arg(table.name, old));
    Sql::run(db, checkedDefinition(table));
    Sql::run(db, QStringLiteral("insert into %1(%2) select %3 from %4").arg(table.name, table.columns.join(u','), values.join(u','), old));
    Sql::run(db, QStringLiteral("drop table ") + old);
    for (const QString &index : indexes)
        Sql::run(db, index);
    sequence.restore();
    statistics.restore();
    return statistics.any();
}

QList<SchemaObject> viewsAndTriggers(QSqlDatabase db)
{
    QList<SchemaObject> objects;
    QSqlQuery query = Sql::exec(db, QStringLiteral("select type, name, sql from sqlite_schema where type in ('view','trigger') "
                                                   "and sql is not null order by rowid"));
    while (query.next())
        objects.append({query.value(0).toString(), query.value(1).toString(), query.value(2).toString()});
    return objects;
}

} // namespace

// A list of three would make SQLite build a small table for the "in" at every row written; two
// are compared one by one.
QString checkOf(const QString &column)
{
    return QStringLiteral("check (%1 is null or typeof(%1) in ('integer','real'))").arg(column);
}

void add(QSqlDatabase db)
{
    if (!SqlDialect::of(db).isSqlite())
        return;
    const QList<Table> tables = tablesLackingChecks(db);
    if (tables.isEmpty())
        return;
    for (const Table &table : tables) {
        Sql::requireIdentifier(table.name);
        for (const QString &column : table.columns)
            Sql::requireIdentifier(column);
        refuseText(db, table);
    }
    // A table is renamed while it is rebuilt; SQLite refuses that while any view or trigger names
    // a table that is not there, and a trigger must not see the rows copied. They come back as
    // they were, each from its own text.
    const QList<SchemaObject> dependents = viewsAndTriggers(db);
    for (const SchemaObject &object : dependents) {
        Sql::requireIdentifier(object.name);
        Sql::run(db, QStringLiteral("drop %1 %2").arg(object.type, object.name));
    }
    bool statistics = false;
    for (const Table &table : tables)
        statistics = rebuild(db, table) || statistics;
    for (const SchemaObject &object : dependents)
        Sql::run(db, object.sql);
    if (statistics)
        Sql::run(db, QStringLiteral("analyze sqlite_schema")); // the planner reads them again
}

} // namespace NumericChecks
