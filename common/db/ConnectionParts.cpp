#include "ConnectionParts.h"

#include "common/text/SplitStr.h"

std::optional<ConnectionParts> ConnectionParts::fromText(const QString &deciphered)
{
    const QStringList parts = text::SplitStr(deciphered, QStringLiteral(";"));
    if (parts.size() != 4)
        return std::nullopt;
    return ConnectionParts{parts[0], parts[1], parts[2], parts[3]};
}

QString ConnectionParts::toText() const
{
    return server + u';' + user + u';' + password + u';' + database;
}

bool ConnectionParts::isEmbedded() const
{
    return server.compare(QLatin1String(EmbeddedServer), Qt::CaseInsensitive) == 0;
}

QString ConnectionParts::host() const
{
    const qsizetype colon = server.lastIndexOf(u':');
    return colon > 0 ? server.left(colon) : server;
}

int ConnectionParts::port() const
{
    const qsizetype colon = server.lastIndexOf(u':');
    bool ok = false;
    const int value = colon > 0 ? server.mid(colon + 1).toInt(&ok) : 0;
    return ok && value > 0 ? value : 5432;
}
