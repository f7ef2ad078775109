// tillrex-setup: gives the workstation of System.ini the rows the till needs to sell (a
// warehouse, its PosMsg row, the walk-in client as the default client of till sales) on the
// database System.ini names. It speaks Chinese on the terminal, as the programs do.

#include "pos/core/WorkstationRows.h"
#include "common/db/DbError.h"
#include "common/db/StoreConnection.h"
#include "common/db/SystemIni.h"
#include "common/settings/FirstRunSettings.h"
#include "common/text/ProgramLocale.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QSqlDatabase>
#include <iostream>

namespace {

// One name registers the connection in connectDatabase, fetches it for the work and removes it at
// the end.
const QString Connection = QStringLiteral("till-setup");

void setUpWorkstation(QSqlDatabase db, const QString &posId)
{
    // ensure reports whether it made the workstation's rows on this run or found them, and which
    // warehouse they use; the message says 已创建 or 已有 accordingly.
    const WorkstationRows::Outcome outcome = WorkstationRows::ensure(db, posId);
    std::cout << (outcome.created ? "已创建" : "已有") << "工作站 " << posId.toStdString() << "，仓库 "
              << outcome.warehouse.toStdString() << "。\n";
    // The walk-in client line appears only when ensure set the default client on this run.
    if (outcome.defaultClientSet)
        std::cout << "前台收款默认客户：" << FirstRunSettings::WalkInClientName.toStdString() << "。\n";
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("tillrex-setup"));
    ProgramLocale::InstallQtTranslations();
    QCommandLineParser args;
    args.setApplicationDescription(QStringLiteral("创建前台工作站所需的资料（只在第一次运行时创建）；请先运行 vantory-setup。"));
    args.addHelpOption();
    args.addOption({QStringLiteral("program-dir"), QStringLiteral("程序和 System.ini 所在的文件夹。"),
                    QStringLiteral("文件夹"), QCoreApplication::applicationDirPath()});
    args.process(app);
    const QString programDir = args.value(QStringLiteral("program-dir"));

    SystemIni ini(programDir);
    // Without a readable System.ini naming a workstation there is nothing to set up, so the
    // program stops with 1 before connecting.
    if (!ini.load() || ini.posId().isEmpty()) {
        std::cerr << "tillrex-setup：System.ini 中没有工作站编号，请先运行 vantory-setup。\n";
        return 1;
    }
    // The inner block ends db's life before removeDatabase, which Qt expects of a connection being
    // removed; status carries the result out of it.
    int status = 0;
    {
        const StoreConnection::Result connected = StoreConnection::connectDatabase(Connection, programDir);
        if (!connected.ok) {
            std::cerr << "tillrex-setup：" << connected.messages.join(QLatin1Char(' ')).toStdString() << '\n';
            return 1;
        }
        // Passing false fetches the handle without asking Qt to open it again.
        QSqlDatabase db = QSqlDatabase::database(Connection, false);
        try {
            setUpWorkstation(db, ini.posId());
        } catch (const DbError &e) {
            std::cerr << "tillrex-setup：" << e.what() << '\n';
            status = 1;
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(Connection);
    return status;
}
