#pragma once

#include "common/settings/SettingDefinitions.h"

#include <QList>
#include <QSqlDatabase>

class Settings;
class SystemIni;

// The settings the till keeps: the names it shares with the back office (same rows, same
// items) and its own. The workstation number Edit8 is an edit here, its text stored as it is.
namespace TillSettings {

inline const QString CheckoutMode = QStringLiteral("QT_SKMS");   // 普通模式 / 触屏模式
inline const QString TransferMode = QStringLiteral("Local_CSMS"); // 本地模式 / 实时传输 / 定时传输
inline const QString TouchMode = QStringLiteral("触屏模式");
inline const QString CompanyName = QStringLiteral("XS_GongSiName");

const QList<SettingDefinition> &definitions();

// Loads the till's settings: the client names first, since the default client is stored as an
// index into them, then the rows, then System.ini's workstation number, which wins over its row.
// Database errors are thrown (DbError).
void load(Settings &settings, QSqlDatabase db, const SystemIni &ini);

} // namespace TillSettings
