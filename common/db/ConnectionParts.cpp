/*
 * Parses and writes the connection text in two forms: the plain four-part text, and the
 * chain-server text, which also allows an empty password and driver options after a "?" in the
 * database part. Options are let through only as plain key=value pairs of the listed names. host()
 * and port() split the server part at its last colon.
 */
#include "ConnectionParts.h"

#include "common/text/SplitStr.h"

#include <QRegularExpression>

std::optional<ConnectionParts> ConnectionParts::fromText(const QString &deciphered)
{
    const QStringList parts = text::SplitStr(deciphered, QStringLiteral(";"));
    // Anything but exactly four parts from SplitStr refuses the text.
    if (parts.size() != 4)
        return std::nullopt;
    return ConnectionParts{parts[0], parts[1], parts[2], parts[3]};
}

QString ConnectionParts::toText() const
{
    return server + u';' + user + u';' + password + u';' + database;
}

std::optional<QStringList> ConnectionParts::parseOptions(const QString &text)
{
    // Options may be separated by any run of "&" and blanks.
    static const QRegularExpression separators(QStringLiteral("[&\\s]+"));
    // The key is lower-case letters and underscores; the value holds no blank, quote, backslash,
    // ";" or "&".
    static const QRegularExpression plain(QStringLiteral("^([a-z_]+)=([^\\s'\"\\\\;&]+)$"));
    QStringList options;
    for (const QString &option : text.split(separators, Qt::SkipEmptyParts)) {
        const QRegularExpressionMatch match = plain.match(option);
        // One bad option refuses the whole text.
        if (!match.hasMatch() || !ChainOptionNames.contains(match.captured(1)))
            return std::nullopt;
        options << option;
    }
    // An empty option text gives an empty list, not nothing.
    return options;
}

std::optional<ConnectionParts> ConnectionParts::fromChainText(const QString &deciphered)
{
    // Split keeping empty parts: an empty password is a part of its own here.
    const QStringList parts = deciphered.split(u';');
    // Plain split keeps empty parts, so "host;user;;db" has four parts with an empty password,
    // while an empty server or user is refused.
    if (parts.size() != 4 || parts[0].isEmpty() || parts[1].isEmpty())
        return std::nullopt;
    const qsizetype question = parts[3].indexOf(u'?');
    // With no "?" the index is -1 and left(-1) keeps the whole part: "chain?sslmode=require" gives
    // the database "chain", while "chain" stays "chain".
    ConnectionParts result{parts[0], parts[1], parts[2], parts[3].left(question)};
    // A part that starts with "?" leaves no database name and is refused.
    if (result.database.isEmpty())
        return std::nullopt;
    if (question >= 0) {
        const auto options = parseOptions(parts[3].mid(question + 1));
        if (!options)
            return std::nullopt;
        result.options = *options;
    }
    return result;
}

QString ConnectionParts::toChainText() const
{
    // No "?" is written without options, so the text reads back as the same parts.
    return server + u';' + user + u';' + password + u';' + database
        + (options.isEmpty() ? QString() : u'?' + options.join(u'&'));
}

bool ConnectionParts::isEmbedded() const
{
    // Matched without regard to letter case, so "SQLite" is embedded too.
    return server.compare(QLatin1String(EmbeddedServer), Qt::CaseInsensitive) == 0;
}

QString ConnectionParts::host() const
{
    const qsizetype colon = server.lastIndexOf(u':');
    // A colon at position 0 is not taken as a port separator: "db.local:6432" gives host
    // "db.local", ":6432" stays whole.
    return colon > 0 ? server.left(colon) : server;
}

int ConnectionParts::port() const
{
    const qsizetype colon = server.lastIndexOf(u':');
    bool ok = false;
    const int value = colon > 0 ? server.mid(colon + 1).toInt(&ok) : 0;
    // A port part that is no number, or is 0 or negative, falls back to 5432.
    return ok && value > 0 ? value : 5432;
}
