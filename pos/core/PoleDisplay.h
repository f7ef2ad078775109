#pragma once

#include <QList>
#include <QString>

// A customer pole display at the counter, one model each.
class PoleDisplay
{
public:
    // What the display is told to show (the first of the two values it is sent).
    enum Command { Clear = 0, Price = 1, Total = 2, Cash = 3, Change = 4 };

    virtual ~PoleDisplay() = default;

    // Empty when the model can be driven; otherwise why not, in the words the till says.
    virtual QString unavailableReason() const { return {}; }
    // The bauds the model accepts, and the one an empty setting means (0: none, it is refused).
    virtual QList<int> bauds() const = 0;
    virtual int defaultBaud() const { return 0; }
    // Opens the serial device (a device file) at the baud; false when it cannot be opened.
    virtual bool open(const QString &device, int baud) = 0;
    virtual void close() = 0;
    virtual bool isOpen() const = 0;
    // Shows the value as the command says; nothing while the display is closed.
    virtual void show(int command, const QString &value) = 0;
};
