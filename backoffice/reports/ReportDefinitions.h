#pragma once

#include <QDate>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <optional>
#include <utility>

// The rules of a report definition (OutReport rows sharing one GUID: the head '表', conditions
// '条件' and outputs '输出'), its module row in ModuleMsg and the operators' rights that name it.
namespace ReportDefinitions {

inline const QString HeadNode = QStringLiteral("表");
inline const QString ConditionNode = QStringLiteral("条件");
inline const QString OutputNode = QStringLiteral("输出");
inline const QString Fixed = QStringLiteral("固定");
inline const QString Variable = QStringLiteral("可变");

inline const QString TitleEmpty = QStringLiteral("“标题”不能为空！");
inline const QString TableEmpty = QStringLiteral("“查询表”不能为空！");
inline const QString TitleTaken = QStringLiteral("标题重复！请重新设置标题！");
// A quote or comma in a title would break the quoted rights list that grants the report.
inline const QString TitleUnfit = QStringLiteral("“标题”不能包含引号或逗号！");
inline const QString HeadMissing = QStringLiteral("请先添写“标题”和“查询表”！");
inline const QString ConditionFieldEmpty = QStringLiteral("请添加条件项！");
inline const QString ConditionOperEmpty = QStringLiteral("请添加比较关系！");
inline const QString OutputFieldEmpty = QStringLiteral("请添写“字段”！");
inline const QString OutputCaptionEmpty = QStringLiteral("请添写“标题”！");

// The number a new report takes: the highest in OutReport plus one, 1 for an empty table.
int GetReport_ID(QSqlDatabase db);

// Why a title cannot be saved (empty, or with a quote or comma); empty when it can.
QString titleRefusal(const QString &title);
// Whether a row of another report (a head's title or a column's caption) already carries it.
bool titleTaken(QSqlDatabase db, int number, const QString &title);

// The report's module row: created with the title, or renamed with the group set, when the
// title changed also in every operator's rights that granted the old name.
void RegisterReportModule(QSqlDatabase db, int number, const QString &title, const QString &group);

struct Head
{
    int number = 0;   // 0 for a report not yet saved
    QString title;
    QString table;    // SQL name of a catalogued table
    QString section;  // LaiYuan: the main window's list that shows the report
};
struct Saved
{
    int number = 0;   // the report's number once saved
    QString refusal;  // why it was not saved; empty when it was
};
// Writes the head row and registers its module in one transaction, after the checks; a new
// report takes its number there, so two workstations saving at once get distinct numbers.
// Nothing is written when refused; the refusal is said by the caller, after the transaction.
Saved saveHead(QSqlDatabase db, Head head);

// Removes every row of the report, its module row and every operator's right to it, at once.
void deleteReport(QSqlDatabase db, int number);

// Why a condition or output row cannot be posted; empty when it can.
QString conditionRefusal(const QString &field, const QString &oper);
QString outputRefusal(const QString &field, const QString &caption);

// The comparisons and values offered for a condition on a column of the type.
struct Choices
{
    QStringList operators;
    QStringList values;
};
Choices choicesFor(const QString &type);

inline const QString RangeOperator = QStringLiteral("范围");
// "从" + from + "至" + to, dates in the program's short format.
QString rangeValue(const QDate &from, const QDate &to);
// The two dates of such a value; nothing for any other value.
std::optional<std::pair<QDate, QDate>> parseRange(const QString &value);

} // namespace ReportDefinitions
