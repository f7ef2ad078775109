#pragma once

#include <QSqlDatabase>
#include <QString>

#include <functional>

// Module rights of an operator: "完全权限" or module names each wrapped in single quotes.
// A right is held when the list contains the quoted name; the quotes keep a name from matching
// part of a longer one.
namespace ModuleRights {

inline const QString Full = QStringLiteral("完全权限");
inline const QString RefusedMessage = QStringLiteral("您无此模块操作权限！");
// Editing the print templates in the report designer.
inline const QString ReportDesign = QStringLiteral("报表设计");
// Defining the users' own reports.
inline const QString ReportDefinition = QStringLiteral("报表设置");

bool allows(const QString &rights, const QString &moduleName);
// The right of a user-defined report.
QString reportRight(const QString &reportTitle);

// Every operator's rights (PerMsg.M_QuanXian) as `change` gives them, written where they differ.
void rewriteOperators(QSqlDatabase db, const std::function<QString(const QString &rights)> &change);

} // namespace ModuleRights
