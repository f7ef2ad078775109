#pragma once

#include <QSqlDatabase>
#include <QString>

// The code that opens the till's chain-server settings. The shop sets it in the back office's
// settings window; only its salted hash is kept, in a settings row of its own, which the settings
// window never shows.
namespace ChainAccessCode {

// 编号 of the settings row (名称 "系统设置") that holds the hash.
inline const QString SettingName = QStringLiteral("LS_MiMa");

inline const QString NotSetMessage = QStringLiteral("请先在后台“系统设置”中设置连锁服务器访问密码！");
inline const QString WrongMessage = QStringLiteral("密码错误！");

enum class Check { NotSet, Wrong, Right };

// Database errors are thrown (DbError).
Check check(QSqlDatabase db, const QString &typed);
bool isSet(QSqlDatabase db);

// Writes the hash of a new code, inside the caller's transaction when it has one. The hash is
// made by the caller beforehand (it takes a noticeable moment), with text::hashPassword.
void storeHash(QSqlDatabase db, const QString &hash);

} // namespace ChainAccessCode
