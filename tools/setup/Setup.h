#pragma once

#include "common/db/ConnectionParts.h"

#include <QString>
#include <functional>
#include <optional>

// Sets up a workstation: creates or upgrades the shared database and writes System.ini.
namespace Setup {

inline const QString DefaultDatabaseFile = QStringLiteral("vantory.db");
inline const QString DefaultPosId = QStringLiteral("101");

struct Request
{
    QString programDir;
    // The database to use; without it the one System.ini names, else a new embedded file.
    std::optional<ConnectionParts> parts;
    QString posId;        // written when given, or when System.ini has none yet
    QString companyName;  // stored with a new database
    // The weighbridge database, written enciphered as OutConStr when given.
    std::optional<ConnectionParts> weighbridge;
    // Asked only when a new database is created; returns an empty text to give up.
    std::function<QString()> adminPassword;
};

struct Outcome
{
    bool ok = false;
    bool created = false;
    int version = 0;
    int settingsAdded = 0;             // setting rows the store lacked
    bool warehouseMade = false;        // the store had no warehouse and got its first
    bool defaultClientMissing = false; // the till's default client is still to be chosen
    QString message;
};

// A run that does not finish takes away the database it created, and writes no System.ini.
Outcome run(const Request &request);

// The embedded default: a file in the program's data folder. User and password are unused
// but present, so the connection text keeps its four parts.
ConnectionParts embeddedParts(const QString &fileName = DefaultDatabaseFile);

} // namespace Setup
