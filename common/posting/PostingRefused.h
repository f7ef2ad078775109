#pragma once

#include <QString>
#include <stdexcept>

// A posting that the rules refuse (negative stock, unknown goods). It carries the words the user
// is told; the caller rolls its transaction back and says them once it has ended.
class PostingRefused : public std::runtime_error
{
public:
    explicit PostingRefused(const QString &message);

    const QString &message() const { return m_message; }

private:
    QString m_message;
};
