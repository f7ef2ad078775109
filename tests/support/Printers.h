/*
 * Gives GoogleTest PrintTo overloads for QString, QStringList and QVariant, so that failed
 * assertions show quoted strings and bracketed lists.
 */
#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>
#include <ostream>

// Readable failure output for Qt values in GoogleTest assertions.
inline void PrintTo(const QString &value, std::ostream *os)
{
    *os << '"' << value.toStdString() << '"';
}

inline void PrintTo(const QStringList &values, std::ostream *os)
{
    *os << '[';
    for (qsizetype i = 0; i < values.size(); ++i)
        *os << (i ? ", \"" : "\"") << values[i].toStdString() << '"';
    *os << ']';
}

inline void PrintTo(const QVariant &value, std::ostream *os)
{
    *os << (value.isNull() ? std::string("NULL") : value.toString().toStdString());
}
