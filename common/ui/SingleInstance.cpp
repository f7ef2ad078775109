#include "SingleInstance.h"

#include <QDir>

SingleInstance::SingleInstance(const QString &name)
    : m_lock(std::make_unique<QLockFile>(QDir(QDir::tempPath()).filePath(name + QStringLiteral(".lock"))))
{
    // A lock left by a copy that crashed is taken over, since its process is gone.
    m_lock->setStaleLockTime(0);
    m_first = m_lock->tryLock(0);
}
