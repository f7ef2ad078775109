#pragma once

#include "ScaleFrames.h"

#include <QObject>
#include <QSerialPort>
#include <QString>
#include <memory>
#include <optional>

class PortNames;
class Settings;

// The counter scale on a serial port (the till's MSComm1): opened from the settings of the tab
// 电子称, it decodes the scale's frames as they arrive and keeps the last weight, as text, for
// the weight window. "False" until a weight has been received.
class ScalePort : public QObject
{
    Q_OBJECT
public:
    static inline const QString NoWeight = QStringLiteral("False");
    static inline const QString ConnectFailedMessage = QStringLiteral("电子称连接失败！");
    static inline const QString ReadFailedMessage = QStringLiteral("电子称设置有误！");
    static inline const QString OneAndHalfStopBitsMessage =
        QStringLiteral("电子称连接失败！\n停止位“1.5”不受支持，请在“系统设置”->“电子称”中选择“1”或“2”。");

    // The settings of the port, as the settings window holds them.
    struct Config
    {
        QString model;    // DZC_XH
        QString port;     // Local_DB_Com, "COM1" when empty
        QString baud;     // Local_DB_BTL, "9600" when empty
        QString dataBits; // Local_DB_SJW, "8" when empty
        QString parity;   // Local_DB_JYW, none when empty
        QString stopBits; // Local_DB_TZW, "1" when empty

        static Config fromSettings(const Settings &settings);
    };

    struct LineSettings
    {
        qint32 baud = 9600;
        QSerialPort::DataBits dataBits = QSerialPort::Data8;
        QSerialPort::Parity parity = QSerialPort::NoParity;
        QSerialPort::StopBits stopBits = QSerialPort::OneStop;
        bool operator==(const LineSettings &) const = default;
    };
    // The line settings the config asks for; nothing when one of them is none a port can take.
    static std::optional<LineSettings> lineSettings(const Config &config);

    explicit ScalePort(QObject *parent = nullptr);
    ~ScalePort() override;

    // OpenScalePort: closes the port when it is open, then opens it for a model that sends
    // frames; other models leave it closed without a word. A port that cannot be set up or opened
    // is told ("电子称连接失败！", 1.5 stop bits with their reason) and stays closed: the till goes
    // on without a scale. True when the port is open.
    bool open(const Config &config, const PortNames &names);
    void close();
    bool isOpen() const;

    // The last weight received, or "False".
    QString weight() const { return m_weight; }
    // The decoder in use; nullptr while the port is closed.
    const ScaleFrames *frames() const { return m_frames.get(); }

signals:
    void weightChanged(const QString &weight);

private:
    void readFrames();
    void portFailed();

    std::unique_ptr<QSerialPort> m_port;
    std::unique_ptr<ScaleFrames> m_frames;
    QString m_weight = NoWeight;
};
