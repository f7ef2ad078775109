#pragma once

#include <QString>
#include <stdexcept>

// A backup or restore that failed or was refused, with the reason in the system's words, ready to
// be told after "备份失败！" or "恢复失败！". It carries no password and no data.
class BackupError : public std::runtime_error
{
public:
    explicit BackupError(const QString &reason)
        : std::runtime_error(reason.toStdString())
    {
    }

    QString reason() const { return QString::fromStdString(what()); }
};
