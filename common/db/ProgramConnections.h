#pragma once

#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <functional>

// Every connection this program holds to one database: the store connection, the list readers
// cloned from it, and the connections that objects keep on threads of their own (those register
// how to let go of them). A restore closes them all, swaps the database and opens them again.
namespace ProgramConnections {

// How an object lets go of the connections it keeps on another thread; it opens them again by
// itself when next needed. Returns an id for forgetRelease.
int onRelease(std::function<void()> release);
void forgetRelease(int id);

// Lets every object with a connection on another thread let go of it; how many were asked.
int releaseOtherThreads();

// The connections of this thread to the same database as `db` (same engine, server and database
// or file), `db`'s own among them.
QStringList sameDatabase(const QSqlDatabase &db);

// Closes those connections (after releasing the other threads' ones) and returns their names.
// The statements prepared on them are forgotten first.
QStringList closeAll(const QSqlDatabase &db);

// Opens the named connections again; the names of those that would not open.
QStringList reopen(const QStringList &names);

} // namespace ProgramConnections
