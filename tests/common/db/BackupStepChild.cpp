// A program of its own that backs up or restores a test's store through the programs' own code,
// so that a test can kill it at any step (VANTORY_STOP_AT, see StopPoint) and look at what is
// left; or that holds the store open, as a till on the same machine does.
//
//   backup_step_child <server> <user> <database> <program dir> backup <folder>
//   backup_step_child <server> <user> <database> <program dir> restore <file>
//   backup_step_child <server> <user> <database> <program dir> hold
//
// The password comes from VANTORY_DB_PASSWORD. "hold" says "open" once the store is open and
// keeps it until its input ends.

#include "common/db/ConnectionParts.h"
#include "common/db/DatabaseBackup.h"
#include "common/db/Sql.h"
#include "common/db/StoreConnection.h"
#include "db/DatabaseRestore.h"

#include <QCoreApplication>
#include <QSqlDatabase>
#include <cstdio>
#include <exception>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 6) {
        std::fprintf(stderr, "usage: backup_step_child server user database programDir backup|restore|hold [path]\n");
        return 2;
    }
    const ConnectionParts parts{args[1], args[2], qEnvironmentVariable("VANTORY_DB_PASSWORD"), args[3]};
    QString error;
    if (!StoreConnection::open(QStringLiteral("store"), parts, args[4], &error)) {
        std::fprintf(stderr, "the store does not open: %s\n", qPrintable(error));
        return 2;
    }
    QSqlDatabase db = QSqlDatabase::database(QStringLiteral("store"));
    const QString action = args[5];
    try {
        if (action == QLatin1String("backup")) {
            std::printf("%s\n", qPrintable(DatabaseBackup::writeInto(db, args.value(6))));
        } else if (action == QLatin1String("restore")) {
            DatabaseRestore::restoreFrom(db, args.value(6));
            std::printf("restored\n");
        } else if (action == QLatin1String("hold")) {
            Sql::scalar(db, QStringLiteral("select count(*) from SchemaVersion"));
            std::printf("open\n");
            std::fflush(stdout);
            while (std::getchar() != EOF) {
            }
        } else {
            return 2;
        }
    } catch (const std::exception &e) {
        std::fprintf(stderr, "failed: %s\n", e.what());
        return 1;
    }
    return 0;
}
