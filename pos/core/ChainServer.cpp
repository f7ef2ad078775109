/*
 * Keeps the shop's link to a chain server. The enciphered connection text and the chosen
 * organisation sit as DataDictionary rows in the store, while the chain server's ClsygMsg rows
 * list the organisations, each with an isZY mark. open deciphers the text and hands its parts to
 * StoreConnection, and organisations reads the list. record ties the two databases together: it
 * marks the organisation on the chain server first, then writes the store's row, and clears the
 * mark again when the store write fails but this call set it. messageFor turns record's outcome
 * into the text shown to the user.
 */
#include "ChainServer.h"

#include "MemberConnection.h"
#include "common/db/ConnectionParts.h"
#include "common/db/Sql.h"
#include "common/db/StoreConnection.h"
#include "common/db/TransactionGuard.h"
#include "common/text/StringCipher.h"

namespace ChainServer {

QString storedConnection(QSqlDatabase store)
{
    // Trimmed, so spaces around the stored text never reach the decipher step in open.
    return Sql::scalar(store, QStringLiteral("select 值 from DataDictionary where 名称=?"), {MemberConnection::ChainServerRow})
        .toString()
        .trimmed();
}

QString recordedOrganisation(QSqlDatabase store)
{
    // The organisation row is keyed by 编号 and holds the organisation's code in 名称, the same way
    // writeOrganisation stores it.
    return Sql::scalar(store, QStringLiteral("select 名称 from DataDictionary where 编号=?"), {OrganisationKey}).toString();
}

bool open(const QString &connectionName, const QString &enciphered, const QString &cipherKey, const QString &programDir,
          QString *error)
{
    // Two steps can fail: a text that does not decipher, and a deciphered text that
    // ConnectionParts cannot split. Both end on the error path below.
    const auto plain = text::DecryptStr(enciphered, cipherKey);
    const auto parts = plain ? ConnectionParts::fromChainText(*plain) : std::nullopt;
    if (!parts) {
        if (error)
            *error = QStringLiteral("the chain server's connection text is not valid");
        // A connection already under this name is closed, so a failed open never leaves the
        // earlier chain server in use under it.
        QSqlDatabase::database(connectionName, false).close();
        return false;
    }
    return StoreConnection::open(connectionName, *parts, programDir, error);
}

QList<Organisation> organisations(QSqlDatabase chain)
{
    // Only codes longer than two characters are listed; ordering by FNo gives the list in code
    // order.
    QSqlQuery rows = Sql::exec(chain, QStringLiteral("select FNo, ClsName, isZY from ClsygMsg where length(FNo)>2 order by FNo"));
    QList<Organisation> list;
    while (rows.next())
        list.append({rows.value(0).toString(), rows.value(1).toString(), rows.value(2).toInt() != 0});
    return list;
}

void storeConnection(QSqlDatabase store, const QString &enciphered)
{
    TransactionGuard transaction(store);
    // Update first and insert only when no row matched, so repeated saves keep one row; the guard
    // makes both steps one unit.
    const int updated = Sql::execAffected(store, QStringLiteral("update DataDictionary set 值=? where 名称=?"),
                                          {enciphered, MemberConnection::ChainServerRow});
    if (updated == 0)
        Sql::exec(store, QStringLiteral("insert into DataDictionary(名称,值) values(?,?)"),
                  {MemberConnection::ChainServerRow, enciphered});
    transaction.commit();
}

namespace {

// Marks the organisation taken; false when another shop has it. `changed` tells whether this
// call set the mark (an organisation this shop already records is marked already).
bool take(QSqlDatabase chain, const Organisation &chosen, const QString &mine, bool &changed)
{
    TransactionGuard transaction(chain);
    // One statement decides, so two shops saving at once cannot both take it.
    changed = Sql::execAffected(chain, QStringLiteral("update ClsygMsg set isZY=1 where FNo=? and coalesce(isZY,0)=0"),
                                {chosen.no})
        == 1;
    if (!changed) {
        // The update matched nothing. Because of coalesce, a row whose isZY is null would have
        // matched, so a null result here means the row is gone.
        const QVariant taken = Sql::scalar(chain, QStringLiteral("select isZY from ClsygMsg where FNo=?"), {chosen.no});
        if (taken.isNull())
            throw std::runtime_error("the chosen organisation is no longer on the chain server");
        // Already marked, but it is the code this shop records: the mark is its own, so the call
        // succeeds with changed left false.
        if (chosen.no != mine)
            return false;
    }
    transaction.commit();
    return true;
}

void writeOrganisation(QSqlDatabase store, const Organisation &chosen)
{
    TransactionGuard transaction(store);
    // The code goes in 名称 and the name in 值, under the key 编号, matching what recordedOrganisation
    // reads back.
    const int updated = Sql::execAffected(store, QStringLiteral("update DataDictionary set 名称=?, 值=? where 编号=?"),
                                          {chosen.no, chosen.name, OrganisationKey});
    if (updated == 0)
        Sql::exec(store, QStringLiteral("insert into DataDictionary(名称,编号,值) values(?,?,?)"),
                  {chosen.no, OrganisationKey, chosen.name});
    transaction.commit();
}

void release(QSqlDatabase chain, const Organisation &chosen)
{
    TransactionGuard transaction(chain);
    // Clears the mark whatever it held; record calls this only when its own take set it.
    Sql::exec(chain, QStringLiteral("update ClsygMsg set isZY=0 where FNo=?"), {chosen.no});
    transaction.commit();
}

} // namespace

Recorded record(QSqlDatabase store, QSqlDatabase chain, const Organisation &chosen)
{
    // mine lets a shop save its own organisation again, since that mark is its own.
    const QString mine = recordedOrganisation(store);
    // A quick refusal from the list as it was read. take checks again against the chain server's
    // current row, because another shop may have taken it since.
    if (chosen.taken && chosen.no != mine)
        return Recorded::Taken;
    bool changed = false;
    try {
        if (!take(chain, chosen, mine, changed))
            return Recorded::Taken;
    } catch (const std::exception &e) {
        qWarning("the chain organisation could not be marked taken: %s", e.what());
        return Recorded::ChainFailed;
    }
    try {
        writeOrganisation(store, chosen);
    } catch (const std::exception &e) {
        qWarning("the chain organisation could not be recorded: %s", e.what());
        // This call marked nothing, so nothing on the chain server needs undoing.
        if (!changed)
            return Recorded::StoreFailed;
        try {
            // The mark this call set is cleared so the two databases agree again; if that also
            // fails, the organisation stays marked on the chain server alone.
            release(chain, chosen);
        } catch (const std::exception &undo) {
            qWarning("the chain organisation's mark could not be undone: %s", undo.what());
            return Recorded::UndoFailed;
        }
        return Recorded::StoreFailed;
    }
    return Recorded::Saved;
}

QString messageFor(Recorded recorded, const Organisation &chosen)
{
    switch (recorded) {
    case Recorded::Saved:
        return SavedMessage;
    case Recorded::Taken:
        return TakenMessage;
    case Recorded::ChainFailed:
        return ChainFailedMessage;
    case Recorded::StoreFailed:
        return StoreFailedMessage;
    case Recorded::UndoFailed:
        // Only this outcome names the organisation, filling its %1.
        return UndoFailedMessage.arg(chosen.name);
    }
    // Reached only for a value outside the enum's listed cases.
    return {};
}

} // namespace ChainServer
