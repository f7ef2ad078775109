#pragma once

#include "PoleDisplay.h"

#include <QSet>
#include <QString>
#include <functional>
#include <memory>

class PortNames;
class Settings;

// The till's customer display as the settings describe it (rule WS_KeXianGZ, model WS_KeXianXH,
// port WS_KeXianDuanKou, baud WS_BoTeLu), read when a checkout opens it. It is written only while
// it is open; a setting it cannot work with (an empty or unknown baud, a model it cannot drive) is
// said once in the program's run and leaves it closed; nothing is thrown. A display that is
// missing or busy stays dark without a word.
class TillPoleDisplay
{
public:
    static inline const QString LedModel = QStringLiteral("普通八位LED客显");
    static inline const QString Vc110Model = QStringLiteral("海信VC110客显");
    static inline const QString DefaultPort = QStringLiteral("COM1");

    // The display of a model: the LED display for any model but the VC110.
    using Models = std::function<std::unique_ptr<PoleDisplay>(const QString &model)>;
    static std::unique_ptr<PoleDisplay> modelDisplay(const QString &model);

    explicit TillPoleDisplay(Settings &settings, Models models = &TillPoleDisplay::modelDisplay);
    ~TillPoleDisplay();

    static QString badBaudMessage(const QString &baud);

    // The checkout's show: opens the display of the settings on the port's device.
    void open(const PortNames &ports);
    // The checkout's close.
    void close();
    bool isOpen() const;
    // Nothing unless the rule reads "启用" and the display is open.
    void ShowOnPoleDisplay(int command, const QString &value);

private:
    bool enabled() const;
    void tellOnce(const QString &message);

    Settings &m_settings;
    Models m_models;
    std::unique_ptr<PoleDisplay> m_display;
    QSet<QString> m_told;
};
