/*
 * Walks the interfaces in the order Qt lists them and returns the first IPv4 address of one that
 * is up and not loopback, as dotted text; an empty string when none qualifies.
 */
#include "LocalAddress.h"

#include <QNetworkInterface>

QString localIPv4Address()
{
    const auto interfaces = QNetworkInterface::allInterfaces();
    for (const QNetworkInterface &candidate : interfaces) {
        const auto flags = candidate.flags();
        if (!flags.testFlag(QNetworkInterface::IsUp) || flags.testFlag(QNetworkInterface::IsLoopBack))
            continue;
        const auto entries = candidate.addressEntries();
        for (const QNetworkAddressEntry &entry : entries) {
            const QHostAddress ip = entry.ip();
            // The second loopback test also drops a loopback address that sits on an interface not
            // flagged as loopback.
            if (ip.protocol() == QAbstractSocket::IPv4Protocol && !ip.isLoopback())
                return ip.toString();
        }
    }
    return {};
}
