#pragma once

#include <QSqlError>
#include <QString>
#include <stdexcept>

// A failed database statement. Thrown by the query helpers so that a transaction guard
// further up rolls back; windows catch it where the user is told.
class DbError : public std::runtime_error
{
public:
    DbError(const QString &statement, const QSqlError &error)
        : std::runtime_error((error.text() + QStringLiteral(" [") + statement + u']').toStdString())
        , m_statement(statement)
        , m_error(error)
    {
    }
    explicit DbError(const QString &message)
        : std::runtime_error(message.toStdString())
    {
    }

    const QString &statement() const { return m_statement; }
    const QSqlError &sqlError() const { return m_error; }

private:
    QString m_statement;
    QSqlError m_error;
};
