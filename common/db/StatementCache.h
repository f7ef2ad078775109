#pragma once

#include "PreparedStatement.h"

#include <QHash>
#include <QSqlDatabase>
#include <QString>
#include <memory>

// The statements an open list or a checkout runs again and again (a row read back after each
// write, the writes themselves, the look-up of a scanned code), each prepared once: parsing and
// planning cost as much as running them, and a server would prepare them anew on every round trip.
// A cache belongs to one connection; its owner clears it when it may outlive what it prepared
// (the list is reopened on other SQL, the connection is closed). Read each result at once and
// release() it.
class StatementCache
{
public:
    PreparedStatement &statement(const QSqlDatabase &db, const QString &sql);
    void clear() { m_statements.clear(); }

private:
    // Updates name the columns that changed, so their texts vary; a few dozen cover a window's use.
    static constexpr int Capacity = 48;
    QHash<QString, std::shared_ptr<PreparedStatement>> m_statements;
};
