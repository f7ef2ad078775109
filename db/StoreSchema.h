#pragma once

#include <QSqlDatabase>
#include <QString>

// Creates the shared database or brings an older one up to date. Each version is applied in
// its own transaction and recorded in SchemaVersion, so a failed upgrade leaves the previous
// version intact and can simply be run again.
namespace StoreSchema {

constexpr int CurrentVersion = 21;

// What a new database needs from whoever sets it up.
struct SeedOptions
{
    QString adminPasswordHash;  // the first operator's password, already hashed
    QString cipherKey;          // for the enciphered product fields
    QString companyName;        // optional
};

// 0 for an empty database.
int installedVersion(QSqlDatabase db);

// Throws DbError on failure. Returns the version reached: `target`, or the installed version when
// that is later already. A target below CurrentVersion makes a store as an earlier program left it.
int upgrade(QSqlDatabase db, const SeedOptions &seed, int target = CurrentVersion);

} // namespace StoreSchema
