/*
 * Builds the customer display for the configured model and opens it on the configured port when
 * the checkout opens it. Settings are read at each open. A bad baud or an unavailable model
 * produces a warning once per message, while a port that fails to open only writes a log line.
 * ShowOnPoleDisplay writes only while the rule is enabled and the display is open.
 */
#include "TillPoleDisplay.h"

#include "LedPoleDisplay.h"
#include "UnavailablePoleDisplay.h"
#include "common/devices/PortNames.h"
#include "common/settings/Settings.h"
#include "common/ui/Prompt.h"

#include <QDebug>

std::unique_ptr<PoleDisplay> TillPoleDisplay::modelDisplay(const QString &model)
{
    // The VC110 model gets a display whose unavailableReason stops open before any port is
    // touched.
    if (model == Vc110Model)
        return std::make_unique<UnavailablePoleDisplay>(model);
    return std::make_unique<LedPoleDisplay>();
}

TillPoleDisplay::TillPoleDisplay(Settings &settings, Models models)
    : m_settings(settings)
    , m_models(std::move(models))
{
}

TillPoleDisplay::~TillPoleDisplay() = default;

QString TillPoleDisplay::badBaudMessage(const QString &baud)
{
    if (baud.isEmpty())
        return QStringLiteral("客显波特率未设置，客显未打开！");
    return QStringLiteral("客显波特率“%1”不可用，客显未打开！").arg(baud);
}

bool TillPoleDisplay::enabled() const
{
    return m_settings.text(QStringLiteral("WS_KeXianGZ")) == QStringLiteral("启用");
}

void TillPoleDisplay::tellOnce(const QString &message)
{
    // m_told lives as long as this object, so a repeated bad setting is warned about only once.
    if (m_told.contains(message))
        return;
    m_told.insert(message);
    Prompt::instance().warn(message);
}

void TillPoleDisplay::open(const PortNames &ports)
{
    // Any earlier display is closed before it is replaced by the one the current model setting
    // asks for.
    close();
    m_display = m_models(m_settings.text(QStringLiteral("WS_KeXianXH")));
    const QString baudText = m_settings.text(QStringLiteral("WS_BoTeLu")).trimmed();
    // An empty baud falls back to the model's default, but a typed value is used as toInt reads
    // it, and the warning quotes the text as typed.
    const int baud = baudText.isEmpty() ? m_display->defaultBaud() : baudText.toInt();
    if (!m_display->bauds().contains(baud)) {
        tellOnce(badBaudMessage(baudText));
        return;
    }
    if (const QString reason = m_display->unavailableReason(); !reason.isEmpty()) {
        tellOnce(reason);
        return;
    }
    QString port = m_settings.text(QStringLiteral("WS_KeXianDuanKou")).trimmed();
    // With no port set, COM1 is used.
    if (port.isEmpty())
        port = DefaultPort;
    // A display that is missing or busy stays dark, as the till has always let it; only a serial
    // port's device is opened, never a file.
    const std::optional<PortNames::Target> device = ports.resolve(port);
    // A port name that does not resolve, resolves to something other than a device, or fails to
    // open only logs a warning and leaves the display closed.
    if (!device || !device->isDevice || !m_display->open(device->path, baud))
        qWarning().noquote() << "pole display not opened on" << port;
}

void TillPoleDisplay::close()
{
    if (m_display)
        m_display->close();
}

bool TillPoleDisplay::isOpen() const
{
    return m_display && m_display->isOpen();
}

void TillPoleDisplay::ShowOnPoleDisplay(int command, const QString &value)
{
    if (enabled() && isOpen())
        m_display->show(command, value);
}
