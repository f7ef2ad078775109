#pragma once

#include <QHash>
#include <QString>
#include <optional>

class IniFile;

// Where raw output for a port name goes. Windows names its printer and serial ports LPTn, COMn
// and USBnnn; here each maps to a device file, by default
//   LPTn -> /dev/lp(n-1), USBnnn -> /dev/usb/lp(n-1), COMn -> /dev/ttyS(n-1),
// and the section [Ports] of System.ini may map any of them elsewhere (LPT1=/dev/usb/lp0): to a
// character device (or a place under /dev where one is not plugged in yet), or to a file inside
// the folder; never to any other file, which the port's output would write over.
// Any other name is taken as a file only inside the folder that [Ports] Folder names, so a port
// field typed into a print setting can never write over a file elsewhere; without that folder
// such names are refused.
class PortNames
{
public:
    static inline const QString Section = QStringLiteral("Ports");
    static inline const QString FolderKey = QStringLiteral("Folder");

    PortNames() = default;
    static PortNames fromIni(const IniFile &ini);

    // A device file for one port name ("LPT1", "COM2", "USB001"; letter case does not matter).
    void mapDevice(const QString &portName, const QString &devicePath);
    void setFolder(const QString &folder) { m_folder = folder; }
    QString folder() const { return m_folder; }

    struct Target
    {
        QString path;
        bool isDevice = false; // a device is opened as it is, never created
        bool inFolder = false; // a file of the folder, never opened through a link; a device
                               // outside it must be a character device when it is opened
    };
    // Nothing when the name is neither a port nor a file allowed inside the folder.
    std::optional<Target> resolve(const QString &name) const;

    // The port name in its canonical form ("LPT1", "USB001"), or empty when the name is no port.
    static QString portName(const QString &name);
    static QString defaultDevice(const QString &portName);

private:
    std::optional<Target> fileInFolder(const QString &name) const;
    std::optional<Target> mappedDevice(const QString &path) const;

    QHash<QString, QString> m_devices; // canonical port name -> device file
    QString m_folder;
};
