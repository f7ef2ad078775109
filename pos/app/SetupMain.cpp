// tillrex-setup: gives the workstation of System.ini the rows the till needs to sell (a
// warehouse, its PosMsg row, a default client) on the database System.ini names.

#include "pos/core/WorkstationRows.h"
#include "common/db/DbError.h"
#include "common/db/StoreConnection.h"
#include "common/db/SystemIni.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QSqlDatabase>
#include <iostream>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("tillrex-setup"));
    QCommandLineParser args;
    args.setApplicationDescription(QStringLiteral("Creates the till workstation's rows once; run vantory-setup first."));
    args.addHelpOption();
    args.addOption({QStringLiteral("program-dir"), QStringLiteral("Folder of the programs and System.ini."),
                    QStringLiteral("dir"), QCoreApplication::applicationDirPath()});
    args.process(app);
    const QString programDir = args.value(QStringLiteral("program-dir"));

    SystemIni ini(programDir);
    if (!ini.load() || ini.posId().isEmpty()) {
        std::cerr << "tillrex-setup: System.ini names no workstation; run vantory-setup first.\n";
        return 1;
    }
    int status = 0;
    {
        const StoreConnection::Result connected = StoreConnection::connectDatabase(QStringLiteral("till-setup"), programDir);
        if (!connected.ok) {
            std::cerr << "tillrex-setup: " << connected.messages.join(QLatin1Char(' ')).toStdString() << '\n';
            return 1;
        }
        QSqlDatabase db = QSqlDatabase::database(QStringLiteral("till-setup"), false);
        try {
            const auto outcome = WorkstationRows::ensure(db, ini.posId());
            std::cout << (outcome.created ? "Created" : "Kept") << " workstation " << ini.posId().toStdString()
                      << " on warehouse " << outcome.warehouse.toStdString() << ".\n";
        } catch (const DbError &e) {
            std::cerr << "tillrex-setup: " << e.what() << '\n';
            status = 1;
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("till-setup"));
    return status;
}
