#pragma once

#include <QSqlDatabase>
#include <exception>
#include <functional>

// PostgreSQL breaks a deadlock by ending one of the transactions in it (SQLSTATE 40P01), and ends
// a transaction it could not fit in with the others with a serialization failure (40001). Nothing
// of the ended transaction stays, and run again from its start it usually passes: the other one
// has finished meanwhile. Only after a few such ends is the user told that the database is busy.
namespace ConflictRetry {

// How often a transaction is run at most.
inline constexpr int Attempts = 3;

// Whether the failure is a transaction the server ended for a conflict with another.
bool isConflict(const std::exception &failure);
// The same for the exception being handled (call it inside a catch block).
bool handlingConflict();

// Runs `transaction`, which opens, does and commits one whole transaction on `db`, again while the
// server ends it for a conflict, each time after a short pause of random length (two workstations
// that met once should not meet again at once); the failure of the last attempt goes to the
// caller. An attempt must leave nothing in memory that the next one would find changed, and it
// says nothing to the user: what it holds for the end of its transaction is said even when the
// transaction fails. Inside a transaction already open on `db` it runs once, since only the
// outermost transaction can be run again as a whole.
void run(const QSqlDatabase &db, const std::function<void()> &transaction, int attempts = Attempts);

} // namespace ConflictRetry
