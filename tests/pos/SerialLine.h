#pragma once

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QString>
#include <fcntl.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

// A pseudo-terminal plays the display's serial line: the till opens the slave as COM1, the test
// reads what arrives on the master.
class SerialLine
{
public:
    SerialLine()
    {
        char name[256] = {};
        if (::openpty(&m_master, &m_slave, name, nullptr, nullptr) == 0) {
            m_path = QString::fromLocal8Bit(name);
            ::fcntl(m_master, F_SETFL, ::fcntl(m_master, F_GETFL) | O_NONBLOCK);
        }
    }
    ~SerialLine()
    {
        if (m_master >= 0)
            ::close(m_master);
        if (m_slave >= 0)
            ::close(m_slave);
    }
    SerialLine(const SerialLine &) = delete;
    SerialLine &operator=(const SerialLine &) = delete;

    QString path() const { return m_path; }

    // Everything that arrived, waiting a little for the last bytes.
    QByteArray received()
    {
        QByteArray bytes;
        QElapsedTimer waited;
        waited.start();
        while (waited.elapsed() < 150) {
            char buffer[256];
            const ssize_t n = ::read(m_master, buffer, sizeof buffer);
            if (n > 0) {
                bytes.append(buffer, n);
                waited.restart();
            } else {
                QCoreApplication::processEvents();
                ::usleep(5000);
            }
        }
        return bytes;
    }

    // The line's speed as the till set it.
    speed_t speed() const
    {
        termios settings{};
        ::tcgetattr(m_slave, &settings);
        return ::cfgetospeed(&settings);
    }

private:
    int m_master = -1;
    int m_slave = -1;
    QString m_path;
};
