#pragma once

#include <QByteArray>
#include <QProcessEnvironment>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

// PostgreSQL's own client programs (pg_dump, pg_restore), run as programs with arguments, never
// through a shell. They learn the server, the login and the database from libpq's environment,
// where a name is only ever a name and the password is seen by the child alone: never on a
// command line, where every user of the machine could read it, and never in a log.
namespace ServerTools {

// The connection's server and login, and `database` (the connection's own when empty).
QProcessEnvironment environmentFor(const QSqlDatabase &db, const QString &database = {});

// Runs `program` to its end while the calling thread keeps handling its events, and returns what it
// wrote on its standard output. The program ends with this one: should this program die meanwhile,
// the tool is killed rather than left writing a file or a database nobody waits for. Once it has
// started, `startedStep` (when given) is reached (see StopPoint). Throws BackupError naming the
// program and what it wrote on its error output when it cannot start, crashes or fails.
QByteArray run(const QString &program, const QStringList &arguments, const QProcessEnvironment &environment,
               const char *startedStep = nullptr);

} // namespace ServerTools
