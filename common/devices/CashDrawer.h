#pragma once

#include <QByteArray>
#include <QString>

class PortNames;
class Settings;

namespace CashDrawer {

// The ESC/POS drawer pulse: ESC "p", drawer pin 0, 60 and 225 (on and off time), five bytes sent
// as they are, with nothing after them.
inline const QByteArray Kick = QByteArray("\x1b\x70\x00\x3c\xe1", 5);

inline const QString FailedMessage = QStringLiteral("钱箱打开失败！");

// Whether the settings let the drawer open: its rule is "启用" and its driver is the printer's
// (an empty driver setting counts as the printer's).
bool enabled(const Settings &settings);

// Sends the kick to the port when the settings allow it; says "钱箱打开失败！" when the port
// cannot take it. Nothing happens, and nothing is said, when the settings do not allow it.
void open(const Settings &settings, const PortNames &names, const QString &port);

} // namespace CashDrawer
