#pragma once

#include <QLockFile>
#include <QString>
#include <memory>

// Keeps a second copy of a program from starting on the same machine: the first copy holds a
// lock named after the program until it ends.
class SingleInstance
{
public:
    explicit SingleInstance(const QString &name);
    bool isFirst() const { return m_first; }

private:
    std::unique_ptr<QLockFile> m_lock;
    bool m_first = false;
};
