/*
 * Turns a caught exception into a log line and a message for the user. report rethrows the
 * exception being handled to sort it by type, messageFor picks the words, and guarded runs a piece
 * of work under it. Database failures are sorted further by the dialect's failure kind, and a lost
 * connection is reopened after the user has been told.
 */
#include "ErrorGuard.h"

#include "Prompt.h"
#include "common/db/DataSet.h"
#include "common/db/DbError.h"
#include "common/db/SqlDialect.h"
#include "common/db/StoreConnection.h"

#include <QLoggingCategory>
#include <optional>
#include <stdexcept>

namespace {

Q_LOGGING_CATEGORY(failures, "vantory.failures")

QString databaseMessage(const DbError &failure)
{
    // Only the failure kinds listed here get their own words; Other, and any kind not listed,
    // falls through to the general database message.
    switch (SqlDialect::failureOf(failure.sqlError())) {
    case SqlDialect::Failure::ConnectionLost:
        return ErrorGuard::ConnectionLostMessage;
    case SqlDialect::Failure::Busy:
        return ErrorGuard::BusyMessage;
    case SqlDialect::Failure::SchemaMissing:
        return ErrorGuard::SchemaMissingMessage;
    case SqlDialect::Failure::Other:
        break;
    }
    return ErrorGuard::DatabaseFailedMessage;
}

bool lostConnection(const std::exception &failure)
{
    // Null for any failure that is not a DbError, so only database failures can lead to a
    // reconnect.
    const auto *db = dynamic_cast<const DbError *>(&failure);
    return db && SqlDialect::failureOf(db->sqlError()) == SqlDialect::Failure::ConnectionLost;
}

} // namespace

namespace ErrorGuard {

QString messageFor(const std::exception &failure)
{
    if (const auto *db = dynamic_cast<const DbError *>(&failure))
        return databaseMessage(*db);
    if (dynamic_cast<const std::overflow_error *>(&failure) || dynamic_cast<const std::range_error *>(&failure)
        || dynamic_cast<const std::out_of_range *>(&failure))
        return OutOfRangeMessage;
    return FailedMessage;
}

namespace {

void report(const std::optional<QString> &message)
{
    try {
        // Rethrowing the exception being handled lets the catch clauses below sort it by type;
        // called outside a catch block there is nothing to rethrow and std::terminate runs.
        throw;
    } catch (const AbortPost &) {
    } catch (const std::exception &failure) {
        qCCritical(failures, "%s", failure.what());
        Prompt::instance().error(message.value_or(messageFor(failure)));
        if (lostConnection(failure))
            StoreConnection::reopenLost();
    } catch (...) {
        qCCritical(failures, "unknown failure");
        Prompt::instance().error(message.value_or(FailedMessage));
    }
}

} // namespace

void reportCurrentException()
{
    report(std::nullopt);
}

void reportCurrentExceptionAs(const QString &message)
{
    report(message);
}

} // namespace ErrorGuard

bool guarded(const std::function<void()> &work)
{
    try {
        work();
        return true;
    } catch (...) {
        ErrorGuard::reportCurrentException();
        return false;
    }
}
