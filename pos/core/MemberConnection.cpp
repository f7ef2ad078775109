/*
 * Opens the member connection by the till's transfer mode. In local mode, or when no chain server
 * is stored, it opens a second connection to the store database. Otherwise it reaches the chain
 * server from the decrypted stored text, but only while the network state reads connected. The
 * outcome tells what opened and the state text to show.
 */
#include "MemberConnection.h"

#include "common/db/ConnectionParts.h"
#include "common/db/Lookups.h"
#include "common/db/StoreConnection.h"
#include "common/text/StringCipher.h"

namespace MemberConnection {

namespace {

bool openLocal(const Request &request)
{
    // The named connection is closed first, so a repeated call opens it afresh.
    QSqlDatabase::database(request.connectionName, false).close();
    return StoreConnection::connectDatabase(request.connectionName, request.programDir).ok;
}

} // namespace

Outcome connect(const Request &request)
{
    Outcome outcome;
    outcome.networkState = request.networkState;
    if (request.transferMode == LocalMode) {
        outcome.open = openLocal(request);
        return outcome;
    }
    const QString stored = Lookups::readFieldValue(request.store, QStringLiteral("DataDictionary"), QStringLiteral("值"),
                                                   {QStringLiteral("名称=?"), {ChainServerRow}});
    if (stored.trimmed().isEmpty()) {
        outcome.networkState = Disconnected;
        outcome.open = openLocal(request);
        return outcome;
    }
    // With a chain server stored but the state not connected, nothing is opened and the state is
    // kept.
    if (request.networkState != Connected)
        return outcome;
    // A text that fails to decrypt or parse ends like an unreachable server: state disconnected,
    // member connection not open, no fall back to the local database.
    const auto plain = text::DecryptStr(stored.trimmed(), request.cipherKey);
    const auto parts = plain ? ConnectionParts::fromChainText(*plain) : std::nullopt;
    QSqlDatabase::database(request.connectionName, false).close();
    QString error;
    if (parts && StoreConnection::open(request.connectionName, *parts, request.programDir, &error)) {
        outcome.chainServer = outcome.open = true;
        outcome.networkState = Connected;
    } else {
        qWarning("chain server not reached: %s", qPrintable(error));
        outcome.networkState = Disconnected;
    }
    return outcome;
}

} // namespace MemberConnection
