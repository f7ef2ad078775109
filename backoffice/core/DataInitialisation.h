#pragma once

#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <functional>

// Emptying the business data before going live. The groups of tables come from ChuSH: group "0"
// (the documents and the stock) is always emptied, the offered groups only when the user does not
// keep them. The stock journal and the ledgers are always emptied, the in-use marks and the goods'
// costs reset, and the roots of the category and department trees always remain, as does the
// administrator and the settings, so nobody is locked out afterwards.
namespace DataInitialisation {

inline const QString AlwaysEmptied = QStringLiteral("0");
inline const QString Succeeded = QStringLiteral("初始化成功！,请重新登录系统！");
inline const QString Failed = QStringLiteral("初始化失败！");

// The groups the user may keep, in the order they were installed.
QStringList offeredGroups(QSqlDatabase db);

// Called after each group is emptied, and once before the first with done 0.
using Progress = std::function<void(int done, int total)>;

// Empties group "0" and the named groups and resets what the system counts, all in one
// transaction. A group naming anything but a plain table of the store is refused before anything
// is deleted. Throws DbError; nothing is changed then.
void initialise(QSqlDatabase db, const QStringList &groupsToEmpty, const Progress &progress = {});

} // namespace DataInitialisation
