/*
 * Drives an LED pole display over a serial port opened write-only at 8 data bits, no parity and
 * one stop bit. Each show writes one frame and waits briefly for it, and close drains pending
 * bytes first.
 */
#include "LedPoleDisplay.h"

#include "common/text/Gbk.h"

namespace {

// A display that stops taking bytes must not hold the checkout up.
constexpr int WriteWaitMs = 200;

} // namespace

QByteArray LedPoleDisplay::frame(int command, const QString &value)
{
    // Command 2 gives ESC 's' '2', ESC 'QA', the value's GBK bytes and CR; only commands 0 to 9
    // map to one digit.
    QByteArray bytes("\x1bs", 2);
    bytes += char('0' + command);
    bytes += QByteArray("\x1bQA", 3) + text::toGbk(value) + '\r';
    return bytes;
}

bool LedPoleDisplay::open(const QString &device, int baud)
{
    // Reopening closes the previous port, so open can switch device or baud.
    close();
    m_port.setPortName(device);
    if (!m_port.open(QIODevice::WriteOnly))
        return false;
    m_port.setBaudRate(baud);
    m_port.setDataBits(QSerialPort::Data8);
    m_port.setParity(QSerialPort::NoParity);
    m_port.setStopBits(QSerialPort::OneStop);
    m_port.setFlowControl(QSerialPort::NoFlowControl);
    return true;
}

void LedPoleDisplay::close()
{
    if (!m_port.isOpen())
        return;
    m_port.waitForBytesWritten(WriteWaitMs);
    m_port.close();
}

void LedPoleDisplay::show(int command, const QString &value)
{
    // With no open port the value is dropped without error.
    if (!m_port.isOpen())
        return;
    m_port.write(frame(command, value));
    m_port.waitForBytesWritten(WriteWaitMs);
}
