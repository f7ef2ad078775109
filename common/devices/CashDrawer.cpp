/*
 * Sends the kick bytes to a port when both drawer settings match, and turns any failed write into
 * one message for the user.
 */
#include "CashDrawer.h"

#include "PortNames.h"
#include "RawPort.h"

#include "common/settings/Settings.h"
#include "common/ui/Prompt.h"

#include <exception>

namespace CashDrawer {

bool enabled(const Settings &settings)
{
    // Both values must match exactly; either one different leaves the drawer shut.
    return settings.value(QStringLiteral("WS_QianXiangGZ")) == QStringLiteral("启用")
           && settings.value(QStringLiteral("WS_QuDong")) == QStringLiteral("打印机驱动");
}

void open(const Settings &settings, const PortNames &names, const QString &port)
{
    if (!enabled(settings))
        return;
    bool written = false;
    try {
        // An exception from the port counts as a refused write, so no exception reaches the
        // caller.
        written = writeToPort(names, port, {Kick});
    } catch (const std::exception &) {
        written = false;
    }
    if (!written)
        Prompt::instance().inform(FailedMessage);
}

} // namespace CashDrawer
