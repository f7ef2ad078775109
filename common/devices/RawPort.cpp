#include "RawPort.h"

#include "PortNames.h"

#include <QFile>
#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

class Descriptor
{
public:
    explicit Descriptor(int fd) : m_fd(fd) {}
    ~Descriptor()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    Descriptor(const Descriptor &) = delete;
    Descriptor &operator=(const Descriptor &) = delete;
    int get() const { return m_fd; }

private:
    int m_fd;
};

int openTarget(const PortNames::Target &target)
{
    const QByteArray path = QFile::encodeName(target.path);
    // A serial device would otherwise wait for its carrier; a missing device is never created, and
    // a file of the folder is never written through a link.
    int flags = target.isDevice ? O_WRONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC : O_WRONLY | O_CREAT | O_CLOEXEC;
    if (target.inFolder)
        flags |= O_NOFOLLOW;
    int fd;
    do
        fd = ::open(path.constData(), flags, 0644);
    while (fd < 0 && errno == EINTR);
    // A device outside the folder is a character device, never a file that its bytes would overwrite.
    struct stat info {};
    if (fd >= 0 && target.isDevice && !target.inFolder && (::fstat(fd, &info) != 0 || !S_ISCHR(info.st_mode))) {
        ::close(fd);
        return -1;
    }
    return fd;
}

bool takeExclusively(int fd, bool isDevice)
{
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0)
        return false;
    if (isDevice) {
        const int flags = ::fcntl(fd, F_GETFL);
        return flags >= 0 && ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) == 0;
    }
    // Emptied only once it is ours, so a writer that was refused leaves the other's bytes alone.
    return ::ftruncate(fd, 0) == 0;
}

bool writeAll(int fd, const QByteArray &bytes)
{
    const char *data = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t written = ::write(fd, data, size_t(left));
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        data += written;
        left -= written;
    }
    return true;
}

// The port as the user named it, with the file it is when that differs.
QString named(const QString &portName, const PortNames::Target &target)
{
    return portName == target.path ? QStringLiteral("“%1”").arg(portName)
                                   : QStringLiteral("“%1”（%2）").arg(portName, target.path);
}

QString openFailure(const QString &port, int error)
{
    switch (error) {
    case ENOENT:
    case ENXIO:
    case ENODEV:
        return port + QStringLiteral("不存在或未连接");
    case EACCES:
    case EPERM:
    case EROFS:
        return QStringLiteral("没有写入") + port + QStringLiteral("的权限");
    case ELOOP:
        return port + QStringLiteral("是符号链接，不向其写入");
    case EISDIR:
        return port + QStringLiteral("是文件夹");
    case EWOULDBLOCK:
        return port + QStringLiteral("正被其他程序使用");
    default:
        return QStringLiteral("无法打开") + port + QStringLiteral("：") + qt_error_string(error);
    }
}

bool failed(QString *failure, const QString &reason)
{
    if (failure)
        *failure = reason;
    return false;
}

} // namespace

bool writeToPort(const PortNames &names, const QString &portName, const QList<QByteArray> &lines, QString *failure)
{
    const std::optional<PortNames::Target> target = names.resolve(portName);
    if (!target) {
        return failed(failure, QStringLiteral("“%1”既不是打印端口（LPT、COM、USB），也不是System.ini [%2] %3所指文件夹中的文件")
                                   .arg(portName, PortNames::Section, PortNames::FolderKey));
    }
    const QString port = named(portName, *target);
    Descriptor fd(openTarget(*target));
    if (fd.get() < 0)
        return failed(failure, openFailure(port, errno));
    if (!takeExclusively(fd.get(), target->isDevice))
        return failed(failure, openFailure(port, errno));
    for (const QByteArray &line : lines) {
        if (!writeAll(fd.get(), line))
            return failed(failure, QStringLiteral("写入") + port + QStringLiteral("失败：") + qt_error_string(errno));
    }
    return true;
}
