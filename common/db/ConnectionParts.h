#pragma once

#include <QString>
#include <QStringList>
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
    // Further driver options, each "key=value" (sslmode=require), handed to PostgreSQL as they are;
    // only the names of ChainOptionNames.
    QStringList options = {};

    // The driver options a connection text may carry: how the connection is encrypted and checked,
    // how long connecting may take and the name the server shows for it. Nothing that changes the
    // session's own settings (its lock timeout) or what the parts already give.
    static inline const QStringList ChainOptionNames{
        QStringLiteral("sslmode"),     QStringLiteral("sslcert"),         QStringLiteral("sslkey"),
        QStringLiteral("sslrootcert"), QStringLiteral("sslcrl"),          QStringLiteral("sslcrldir"),
        QStringLiteral("connect_timeout"), QStringLiteral("application_name")};

    static constexpr const char *EmbeddedServer = "sqlite";

    // Nothing unless the text splits into exactly four non-empty parts.
    static std::optional<ConnectionParts> fromText(const QString &deciphered);
    QString toText() const;

    // The chain server's connection text, of the same four parts with two freedoms: the password
    // may be left empty, so that PostgreSQL's password file (~/.pgpass) supplies it and it need not
    // be kept in the database, and the database part may end in driver options after "?",
    // "chain?sslmode=require&sslrootcert=/etc/ssl/chain.crt". Nothing when the server, the user or
    // the database is missing, or an option is not a plain key=value.
    static std::optional<ConnectionParts> fromChainText(const QString &deciphered);
    QString toChainText() const;
    // Options written "key=value", separated by "&" or blanks; nothing when one of them is not a
    // plain key=value, names an option outside ChainOptionNames, or holds a blank, a quote, a
    // backslash or ";" (which the driver reads as separators).
    static std::optional<QStringList> parseOptions(const QString &text);

    bool isEmbedded() const;
    QString host() const;
    int port() const; // 5432 unless given
};
