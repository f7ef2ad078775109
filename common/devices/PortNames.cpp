/*
 * Turns a port name typed by the user into the place its raw output goes. portName puts LPT, COM
 * and USB names into one canonical form using the Kinds table, and defaultDevice builds the
 * default device file from the same table. fromIni fills the port map and the folder from the
 * [Ports] section. resolve then takes one of three routes: an unmapped port gets its default
 * device, a mapped port goes through mappedDevice, and any other name goes through fileInFolder.
 * Both checks refuse paths that lead out of the folder, and mappedDevice also refuses existing
 * files that are not character devices.
 */
#include "PortNames.h"

#include "common/text/IniFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <sys/stat.h>

namespace {

struct PortKind
{
    const char *prefix;
    const char *devicePattern; // %1 is the port number less one
    int digits;                // the canonical name's width of the number (USB001)
};

// Each prefix here is one of the three that the portName pattern accepts, so kindOf finds a kind
// for any canonical name.
constexpr PortKind Kinds[] = {
    {"LPT", "/dev/lp%1", 1},
    {"COM", "/dev/ttyS%1", 1},
    {"USB", "/dev/usb/lp%1", 3},
};

const PortKind *kindOf(const QString &prefix)
{
    for (const PortKind &kind : Kinds) {
        if (prefix == QLatin1String(kind.prefix))
            return &kind;
    }
    return nullptr;
}

// A '/' is added to the folder before the prefix test. So /dev/lp0 is inside /dev, but /devices/x
// is not, and /dev is not inside itself.
bool isInside(const QString &path, const QString &folder)
{
    return path.startsWith(folder.endsWith(u'/') ? folder : folder + u'/');
}

} // namespace

PortNames PortNames::fromIni(const IniFile &ini)
{
    PortNames names;
    names.setFolder(ini.value(Section, FolderKey));
    for (const PortKind &kind : Kinds) {
        // Only the canonical spelling of each number from 1 to 99 is looked up, such as USB005
        // rather than USB5.
        for (int number = 1; number <= 99; ++number) {
            const QString port = portName(QLatin1String(kind.prefix) + QString::number(number));
            const QString device = ini.value(Section, port);
            if (!device.isEmpty())
                names.mapDevice(port, device);
        }
    }
    return names;
}

void PortNames::mapDevice(const QString &portName, const QString &devicePath)
{
    const QString port = PortNames::portName(portName);
    if (!port.isEmpty())
        m_devices.insert(port, devicePath);
}

QString PortNames::portName(const QString &name)
{
    // Leading zeros are dropped before a one- or two-digit number, so lpt01 gives LPT1 and usb1
    // gives USB001. The number 0 and numbers above 99 do not match.
    static const QRegularExpression pattern(QStringLiteral("^(LPT|COM|USB)0*([1-9][0-9]?)$"),
                                            QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = pattern.match(name.trimmed());
    if (!match.hasMatch())
        return {};
    const PortKind *kind = kindOf(match.captured(1).toUpper());
    return QLatin1String(kind->prefix) + match.captured(2).rightJustified(kind->digits, u'0');
}

QString PortNames::defaultDevice(const QString &portName)
{
    const QString port = PortNames::portName(portName);
    if (port.isEmpty())
        return {};
    const PortKind *kind = kindOf(port.left(3));
    // The number after the three-letter prefix, less one, fills the pattern. COM2 gives
    // /dev/ttyS1, and USB001 (001 read as 1) gives /dev/usb/lp0.
    return QString::fromLatin1(kind->devicePattern).arg(port.mid(3).toInt() - 1);
}

std::optional<PortNames::Target> PortNames::resolve(const QString &name) const
{
    const QString port = portName(name);
    if (port.isEmpty())
        return fileInFolder(name);
    const auto mapped = m_devices.constFind(port);
    // An unmapped port is not checked here: its default device is returned as a device as it
    // stands.
    if (mapped == m_devices.cend())
        return Target{defaultDevice(port), true};
    return mappedDevice(*mapped);
}

std::optional<PortNames::Target> PortNames::mappedDevice(const QString &path) const
{
    if (path.trimmed().isEmpty())
        return std::nullopt;
    // A mapping into the folder counts as a file of the folder but is marked as a device, so it is
    // opened without being created.
    if (const std::optional<Target> file = fileInFolder(path))
        return Target{file->path, true, true};
    // Any other mapping must be absolute and have no .. component. So a relative path, or
    // /dev/../etc/x, is refused before it is looked at.
    if (!QDir::isAbsolutePath(path) || QDir::fromNativeSeparators(path).split(u'/').contains(QStringLiteral("..")))
        return std::nullopt;
    struct stat info {};
    // A path that exists counts only when it is a character device; a regular file or a folder
    // there is refused.
    if (::stat(QFile::encodeName(path).constData(), &info) == 0)
        return S_ISCHR(info.st_mode) ? std::optional(Target{path, true}) : std::nullopt;
    // A device not plugged in yet: the port never creates it, and whatever is opened there later
    // must be a character device.
    if (isInside(QDir::cleanPath(path), QStringLiteral("/dev")))
        return Target{path, true};
    return std::nullopt;
}

std::optional<PortNames::Target> PortNames::fileInFolder(const QString &name) const
{
    // Without a configured folder, every name that is not a port is refused.
    if (m_folder.isEmpty() || name.trimmed().isEmpty())
        return std::nullopt;
    // The canonical path is empty when the folder does not exist, which refuses every name.
    const QString folder = QFileInfo(m_folder).canonicalFilePath();
    if (folder.isEmpty())
        return std::nullopt;
    if (QDir::fromNativeSeparators(name).split(u'/').contains(QStringLiteral("..")))
        return std::nullopt;
    // The folder as configured and as resolved (through links) both count as the folder.
    const QString given = QDir::cleanPath(QDir(m_folder).absoluteFilePath(name));
    QString path = given;
    const QString configured = QDir::cleanPath(QFileInfo(m_folder).absoluteFilePath());
    // Example: Folder=/srv/out is a link to /data/out. The name a.txt gives /srv/out/a.txt, which
    // is rewritten to /data/out/a.txt so it can be compared with the canonical folder. An absolute
    // name outside both stays as given and fails the next test.
    if (isInside(given, configured))
        path = folder + given.mid(configured.size());
    if (!isInside(path, folder))
        return std::nullopt;
    // A sub-folder that is a link must not lead out of the folder.
    const QString parent = QFileInfo(QFileInfo(path).absolutePath()).canonicalFilePath();
    // The parent must exist, so a name in a missing sub-folder is refused. A file placed directly
    // in the folder has the folder itself as its parent.
    if (parent.isEmpty() || (parent != folder && !isInside(parent, folder)))
        return std::nullopt;
    // isDevice is false, so opening may create the file; RawPort opens such a file without
    // following a final link.
    return Target{path, false, true};
}
