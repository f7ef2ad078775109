#pragma once

#include <QSqlError>
#include <QString>
#include <stdexcept>

// A failed database statement. Thrown by the query helpers so that a transaction guard
// further up rolls back; windows catch it where the user is told.
//
// Its text (what()) goes to the program's log: the statement as written (values are bound, never
// in it), the error code and the first line of the database's message. PostgreSQL's further lines
// (DETAIL, CONTEXT) quote the row or the bound value, and a data exception's message quotes the
// value it refused: neither is kept. The whole error stays in sqlError() for classification.
class DbError : public std::runtime_error
{
public:
    DbError(const QString &statement, const QSqlError &error)
        : std::runtime_error((loggedText(error) + QStringLiteral(" [") + statement + u']').toStdString())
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

    // The error as a log may keep it, without data.
    static QString loggedText(const QSqlError &error);

private:
    QString m_statement;
    QSqlError m_error;
};
