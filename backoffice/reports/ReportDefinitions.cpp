/*
 * Applies the rules for saving and deleting a report definition. Titles are checked, the head row
 * is written in OutReport, and the ModuleMsg row keyed by the report number is kept in step.
 * Operators' rights are rewritten when the report's right name changes or goes away. Writers open
 * a TransactionGuard and take the OutReport lock before reading the next number or checking a
 * title, so those reads and the following writes happen under one lock. The condition and output
 * checks, the per-type choices and the date-range text for "范围" are plain helpers with no database
 * access.
 */
#include "ReportDefinitions.h"

#include "ReportCatalogue.h"
#include "ReportRights.h"

#include "common/db/ModuleRights.h"
#include "common/db/Sql.h"
#include "common/db/SqlDialect.h"
#include "common/db/TransactionGuard.h"
#include "common/text/ProgramLocale.h"

namespace ReportDefinitions {

namespace {

// Every module name stored in ModuleMsg starts with these four spaces. Reading a name back trimmed
// drops them again, which is why oldName below compares with the bare name from reportRight.
const QString ModulePrefix = QStringLiteral("    ");

// Under the lock one designer at a time takes a number or a title.
void lockDefinitions(QSqlDatabase db)
{
    SqlDialect::of(db).lockForTransaction(db, QStringLiteral("OutReport"));
}

void writeHead(QSqlDatabase db, const Head &head, const ReportCatalogue::TableInfo &table, bool isNew)
{
    // An existing report first tries to update its head row. When no row matches (zero rows
    // affected), it falls through to the insert, as a new report does. Only the insert sets
    // LaiYuan from head.section.
    if (!isNew
        && Sql::execAffected(db,
                             QStringLiteral("update OutReport set HZField_Name=?, Field_BName=?, Oper=?, OutValue=? "
                                            "where GUID=? and Node=?"),
                             {head.table, head.title, table.inputVar, table.group, head.number, HeadNode})
            > 0)
        return;
    Sql::exec(db,
              QStringLiteral("insert into OutReport(GUID,Node,HZField_Name,Field_BName,Oper,OutValue,LaiYuan) "
                             "values(?,?,?,?,?,?,?)"),
              {head.number, HeadNode, head.table, head.title, table.inputVar, table.group, head.section});
}

} // namespace

int GetReport_ID(QSqlDatabase db)
{
    const QVariant highest =
        Sql::scalar(db, QStringLiteral("select GUID from OutReport where GUID is not null order by GUID desc limit 1"));
    // With no numbered report the value is null and the result is 1; otherwise it is the highest
    // plus one, e.g. 41 gives 42. saveHead calls this after lockDefinitions, so two savers cannot
    // read the same highest.
    return highest.isNull() ? 1 : highest.toInt() + 1;
}

QString titleRefusal(const QString &title)
{
    if (title.trimmed().isEmpty())
        return TitleEmpty;
    // The untrimmed title is scanned character by character, so "A,B" is refused with TitleUnfit.
    for (QChar c : title) {
        if (c == u'\'' || c == u'"' || c == u',')
            return TitleUnfit;
    }
    return {};
}

bool titleTaken(QSqlDatabase db, int number, const QString &title)
{
    // GUID<>number leaves out the report's own rows, so resaving a report under its current title
    // is not a clash. Any other report's row with that Field_BName counts, whatever its node.
    return !Sql::scalar(db, QStringLiteral("select id from OutReport where GUID<>? and Field_BName=? limit 1"),
                        {number, title})
                .isNull();
}

void RegisterReportModule(QSqlDatabase db, int number, const QString &title, const QString &group)
{
    const QString key = QString::number(number);
    const QString name = ModuleRights::reportRight(title);
    // 组件 holds the report number as text, e.g. "42".
    QSqlQuery existing = Sql::exec(db, QStringLiteral("select id, 模块名称 from ModuleMsg where 组件=?"), {key});
    if (!existing.next()) {
        Sql::exec(db, QStringLiteral("insert into ModuleMsg(模块名称,组件) values(?,?)"), {ModulePrefix + name, key});
        return;
    }
    const QString oldName = existing.value(1).toString().trimmed();
    Sql::exec(db, QStringLiteral("update ModuleMsg set 模块名称=?, 组件=?, 系统名称=? where id=?"),
              {ModulePrefix + name, key, group, existing.value(0)});
    // Only a rename touches the rights: in each operator's rights text, the entry for the old name
    // is replaced by the new one.
    if (oldName != name)
        ModuleRights::rewriteOperators(db, [&](const QString &rights) { return ReportRights::replaceEntry(rights, oldName, name); });
}

Saved saveHead(QSqlDatabase db, Head head)
{
    head.title = head.title.trimmed();
    // The checks that need no lock run before the transaction, so a refusal here writes nothing.
    if (const QString refusal = titleRefusal(head.title); !refusal.isEmpty())
        return {head.number, refusal};
    const ReportCatalogue::TableInfo table = ReportCatalogue::tableInfo(db, head.table);
    if (head.table.isEmpty() || !table.found)
        return {head.number, TableEmpty};

    TransactionGuard tx(db);
    lockDefinitions(db);
    // A number of zero or below marks a new report, which takes its number only once the lock is
    // held.
    const bool isNew = head.number <= 0;
    if (isNew)
        head.number = GetReport_ID(db);
    if (titleTaken(db, head.number, head.title))
        return {isNew ? 0 : head.number, TitleTaken};
    writeHead(db, head, table, isNew);
    RegisterReportModule(db, head.number, head.title, table.group);
    tx.commit();
    return {head.number, {}};
}

void deleteReport(QSqlDatabase db, int number)
{
    TransactionGuard tx(db);
    lockDefinitions(db);
    const QString key = QString::number(number);
    // Module names are read before the rows are deleted, because the rights entries are then
    // removed by name, once for each module row found.
    QSqlQuery modules = Sql::exec(db, QStringLiteral("select 模块名称 from ModuleMsg where 组件=?"), {key});
    QStringList names;
    while (modules.next())
        names << modules.value(0).toString().trimmed();
    Sql::exec(db, QStringLiteral("delete from OutReport where GUID=?"), {number});
    Sql::exec(db, QStringLiteral("delete from ModuleMsg where 组件=?"), {key});
    for (const QString &name : std::as_const(names))
        ModuleRights::rewriteOperators(db, [&](const QString &rights) { return ReportRights::removeEntry(rights, name); });
    tx.commit();
}

QString conditionRefusal(const QString &field, const QString &oper)
{
    if (field.trimmed().isEmpty())
        return ConditionFieldEmpty;
    if (oper.trimmed().isEmpty())
        return ConditionOperEmpty;
    return {};
}

QString outputRefusal(const QString &field, const QString &caption)
{
    if (field.trimmed().isEmpty())
        return OutputFieldEmpty;
    if (caption.trimmed().isEmpty())
        return OutputCaptionEmpty;
    return {};
}

Choices choicesFor(const QString &type)
{
    // Date columns also offer LIKE, the range operator and the presets. Any type other than the
    // three named gets the text choices.
    if (type == QStringLiteral("日期"))
        return {{"LIKE", RangeOperator, "=", ">", ">=", "<", "<=", "<>"},
                {"<全部>", "<今天>", "<昨天>", "<本月>", "<本年>"}};
    if (type == QStringLiteral("逻辑"))
        return {{"=", "<>"}, {"<全部>", "<是>", "<否>"}};
    if (type == QStringLiteral("数字"))
        return {{"=", ">", ">=", "<", "<=", "<>"}, {"<全部>"}};
    return {{"LIKE", "="}, {"<全部>"}};
}

QString rangeValue(const QDate &from, const QDate &to)
{
    return QStringLiteral("从") + from.toString(ProgramLocale::DateFormat) + QStringLiteral("至")
        + to.toString(ProgramLocale::DateFormat);
}

std::optional<std::pair<QDate, QDate>> parseRange(const QString &value)
{
    const QString text = value.trimmed();
    // The first "至" splits the text. mid(1, to - 1) takes what lies between the one-character "从"
    // and that "至"; the text after "至" is the second date. Both must parse in
    // ProgramLocale::DateFormat.
    const qsizetype to = text.indexOf(QStringLiteral("至"));
    if (!text.startsWith(QStringLiteral("从")) || to < 0)
        return std::nullopt;
    const QDate a = QDate::fromString(text.mid(1, to - 1).trimmed(), ProgramLocale::DateFormat);
    const QDate b = QDate::fromString(text.mid(to + 1).trimmed(), ProgramLocale::DateFormat);
    if (!a.isValid() || !b.isValid())
        return std::nullopt;
    return std::make_pair(a, b);
}

} // namespace ReportDefinitions
