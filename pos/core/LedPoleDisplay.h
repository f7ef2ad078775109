#pragma once

#include "PoleDisplay.h"

#include <QByteArray>
#include <QSerialPort>

// The common eight-digit LED pole display on a serial port: a command selects which of its
// lamps (price, total, cash, change) lights, then the value is sent as text.
class LedPoleDisplay : public PoleDisplay
{
public:
    // ESC "s" and the command's digit, then ESC "QA", the value and CR.
    static QByteArray frame(int command, const QString &value);

    QList<int> bauds() const override { return {9600, 4800, 2400, 1200, 600, 300}; }
    int defaultBaud() const override { return 2400; }
    bool open(const QString &device, int baud) override;
    void close() override;
    bool isOpen() const override { return m_port.isOpen(); }
    void show(int command, const QString &value) override;

private:
    QSerialPort m_port;
};
