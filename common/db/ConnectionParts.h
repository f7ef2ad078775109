#pragma once

#include <QString>
#include <optional>

// The four parts of the deciphered connection text "server;user;password;database".
// A server part "sqlite" means the embedded database file named by the database part, kept in
// the program's data folder; any other server part is a PostgreSQL host, "host" or "host:port".
struct ConnectionParts
{
    QString server;
    QString user;
    QString password;
    QString database;

    static constexpr const char *EmbeddedServer = "sqlite";

    // Nothing unless the text splits into exactly four non-empty parts.
    static std::optional<ConnectionParts> fromText(const QString &deciphered);
    QString toText() const;

    bool isEmbedded() const;
    QString host() const;
    int port() const; // 5432 unless given
};
