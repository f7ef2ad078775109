/*
 * Runs a whole transaction again when PostgreSQL ends it for a deadlock or a serialization
 * failure, recognised by the native error code of a DbError. run() loops until the transaction
 * passes, fails for another reason or uses up its attempts, pausing a random, growing time between
 * attempts. handlingConflict() applies the same test to the exception being handled.
 */
#include "ConflictRetry.h"

#include "DbError.h"
#include "TransactionGuard.h"

#include <QRandomGenerator>
#include <QThread>

namespace ConflictRetry {

namespace {

// A few tens of milliseconds, longer after each attempt: about as long as a posting holds its rows.
void pauseBefore(int attempt)
{
    // The upper bound is exclusive: attempt 1 waits 10 to 49 ms, attempt 2 waits 20 to 98 ms.
    QThread::msleep(QRandomGenerator::global()->bounded(10u, 50u) * unsigned(attempt));
}

} // namespace

bool isConflict(const std::exception &failure)
{
    // Only a DbError carries the driver's error; any other exception is never a conflict.
    const auto *db = dynamic_cast<const DbError *>(&failure);
    if (!db)
        return false;
    const QString code = db->sqlError().nativeErrorCode();
    return code == QLatin1String("40P01") || code == QLatin1String("40001");
}

bool handlingConflict()
{
    const std::exception_ptr current = std::current_exception();
    // Outside a catch block there is no current exception, so the answer is false.
    if (!current)
        return false;
    try {
        std::rethrow_exception(current);
    } catch (const std::exception &failure) {
        return isConflict(failure);
    } catch (...) {
        return false;
    }
}

void run(const QSqlDatabase &db, const std::function<void()> &transaction, int attempts)
{
    // Judged once before the first attempt: a nested call runs once and leaves retrying to the
    // outermost one.
    const bool outermost = !TransactionGuard::isActive(db);
    for (int attempt = 1;; ++attempt) {
        try {
            transaction();
            return;
        } catch (const DbError &failure) {
            // With the default of 3 attempts, the third conflict goes to the caller; other
            // exceptions than DbError are not caught here at all.
            if (!outermost || attempt >= attempts || !isConflict(failure))
                throw;
            qInfo("a transaction ended by a conflict runs again: %s", failure.what());
        }
        pauseBefore(attempt);
    }
}

} // namespace ConflictRetry
