#pragma once

#include <QString>
#include <exception>
#include <functional>

// The one error guard every window action runs under. A failure is logged with its details and
// told in the system's words; the transactions it interrupted have been rolled back by their
// guards on the way out; the program goes on. After a lost connection the guard opens it again
// for the next action.
namespace ErrorGuard {

inline const QString ConnectionLostMessage = QStringLiteral("数据库连接失败，请检查网络和数据库服务器后重试！");
inline const QString BusyMessage = QStringLiteral("数据库忙，请稍后再试！");
inline const QString SchemaMissingMessage = QStringLiteral("数据库结构与程序不符，请先运行安装程序升级数据库！");
inline const QString DatabaseFailedMessage = QStringLiteral("数据库操作失败！");
inline const QString OutOfRangeMessage = QStringLiteral("数值超出范围！");
inline const QString FailedMessage = QStringLiteral("操作失败！");

// What the user is told of a failure.
QString messageFor(const std::exception &failure);

// Logs and tells the exception being handled (call it inside a catch block). A stop that a rule
// has already explained (AbortPost) is not told again.
void reportCurrentException();
// The same, told with the caller's own words for the failure (e.g. "作废失败！").
void reportCurrentExceptionAs(const QString &message);

} // namespace ErrorGuard

// Runs work under the error guard; true when it finished.
bool guarded(const std::function<void()> &work);
