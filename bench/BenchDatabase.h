#pragma once

#include "common/db/StoreConnection.h"
#include "common/text/PasswordHash.h"
#include "db/StoreSchema.h"

#include <QSqlDatabase>

// A new embedded database with the current schema, for a benchmark to fill.
inline QSqlDatabase benchDatabase(const QString &folder)
{
    const ConnectionParts parts{"sqlite", "local", "local", "bench.db"};
    QString error;
    if (!StoreConnection::open("bench", parts, folder, &error, true))
        qFatal("%s", qPrintable(error));
    QSqlDatabase db = QSqlDatabase::database("bench", false);
    text::setPasswordHashCostForTests(true);
    StoreSchema::SeedOptions seed;
    seed.adminPasswordHash = text::hashPassword("bench");
    StoreSchema::upgrade(db, seed);
    return db;
}
