// vantory-setup: creates or upgrades the shared database and writes System.ini beside the programs.

#include "PasswordPrompt.h"
#include "Setup.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <iostream>

namespace {

std::optional<ConnectionParts> requestedParts(const QCommandLineParser &args)
{
    if (!args.isSet(QStringLiteral("server")))
        return std::nullopt;
    const QString server = args.value(QStringLiteral("server"));
    const QString database = args.value(QStringLiteral("database"));
    if (server.compare(QLatin1String(ConnectionParts::EmbeddedServer), Qt::CaseInsensitive) == 0)
        return Setup::embeddedParts(database.isEmpty() ? Setup::DefaultDatabaseFile : database);
    // The password never appears on the command line, where other users could read it.
    return ConnectionParts{server, args.value(QStringLiteral("user")),
                           qEnvironmentVariable("VANTORY_DB_PASSWORD"), database};
}

QString adminPassword()
{
    const QString fromEnvironment = qEnvironmentVariable("VANTORY_ADMIN_PASSWORD");
    if (!fromEnvironment.isEmpty())
        return fromEnvironment;
    const QString typed = promptNewPassword(QStringLiteral("Password of the first operator (管理员, number 00): "));
    if (typed.isEmpty())
        std::cerr << "No password given: set VANTORY_ADMIN_PASSWORD or run this on a terminal.\n";
    return typed;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("vantory-setup"));

    QCommandLineParser args;
    args.setApplicationDescription(QStringLiteral(
        "Creates or upgrades the shared database and writes System.ini.\n"
        "Environment: VANTORY_ADMIN_PASSWORD (first operator of a new database),\n"
        "VANTORY_DB_PASSWORD (PostgreSQL login password)."));
    args.addHelpOption();
    args.addOptions({
        {QStringLiteral("program-dir"), QStringLiteral("Folder of the programs and System.ini."), QStringLiteral("dir"),
         QCoreApplication::applicationDirPath()},
        {QStringLiteral("server"), QStringLiteral("\"sqlite\" for the embedded file, or a PostgreSQL host[:port]."),
         QStringLiteral("server")},
        {QStringLiteral("user"), QStringLiteral("PostgreSQL login."), QStringLiteral("user")},
        {QStringLiteral("database"), QStringLiteral("Database name, or the embedded file name."), QStringLiteral("name")},
        {QStringLiteral("pos-id"), QStringLiteral("This workstation's number."), QStringLiteral("number")},
        {QStringLiteral("company"), QStringLiteral("Company name of a new database."), QStringLiteral("name")},
    });
    args.process(app);

    const auto parts = requestedParts(args);
    if (parts && !parts->isEmbedded() && (parts->user.isEmpty() || parts->password.isEmpty() || parts->database.isEmpty())) {
        std::cerr << "A server connection needs --user, --database and VANTORY_DB_PASSWORD.\n";
        return 2;
    }

    Setup::Request request;
    request.programDir = args.value(QStringLiteral("program-dir"));
    request.parts = parts;
    request.posId = args.value(QStringLiteral("pos-id"));
    request.companyName = args.value(QStringLiteral("company"));
    request.adminPassword = adminPassword;

    const Setup::Outcome outcome = Setup::run(request);
    if (!outcome.ok) {
        std::cerr << "vantory-setup: " << outcome.message.toStdString() << '\n';
        return 1;
    }
    std::cout << (outcome.created ? "Created" : "Checked") << " the database (schema version " << outcome.version
              << ").\n";
    return 0;
}
