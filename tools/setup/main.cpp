// vantory-setup: creates or upgrades the shared database and writes System.ini beside the programs.
// It speaks Chinese on the terminal, as the programs do.

#include "PasswordPrompt.h"
#include "Setup.h"

#include "common/settings/FirstRunSettings.h"
#include "common/text/ProgramLocale.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <iostream>

namespace {

// The store's connection from --server, --user and --database, or the weighbridge's from the
// options with the prefix "weighbridge-".
std::optional<ConnectionParts> requestedParts(const QCommandLineParser &args, const QString &prefix,
                                              const char *passwordVariable)
{
    // Without the server option the result is nullopt, so user and database options given alone
    // are ignored.
    if (!args.isSet(prefix + QStringLiteral("server")))
        return std::nullopt;
    const QString server = args.value(prefix + QStringLiteral("server"));
    const QString database = args.value(prefix + QStringLiteral("database"));
    // The embedded server name is compared without case. Only the store falls back to the default
    // file, so an embedded weighbridge given no database stays empty and is rejected by complete.
    if (server.compare(QLatin1String(ConnectionParts::EmbeddedServer), Qt::CaseInsensitive) == 0)
        return Setup::embeddedParts(database.isEmpty() && prefix.isEmpty() ? Setup::DefaultDatabaseFile : database);
    // The password never appears on the command line, where other users could read it.
    return ConnectionParts{server, args.value(prefix + QStringLiteral("user")), qEnvironmentVariable(passwordVariable),
                           database};
}

// No request counts as complete, since Setup then chooses the connection itself. An embedded
// connection needs a file name; a server connection needs user, password and database.
bool complete(const std::optional<ConnectionParts> &parts)
{
    if (!parts)
        return true;
    if (parts->isEmbedded())
        return !parts->database.isEmpty();
    return !parts->user.isEmpty() && !parts->password.isEmpty() && !parts->database.isEmpty();
}

// The environment is checked first, so unattended runs need no terminal. Otherwise the user is
// prompted, and an empty result makes Setup refuse to create the store.
QString adminPassword()
{
    const QString fromEnvironment = qEnvironmentVariable("VANTORY_ADMIN_PASSWORD");
    if (!fromEnvironment.isEmpty())
        return fromEnvironment;
    const QString typed = promptNewPassword(QStringLiteral("请输入第一位操作员（管理员，编号 00）的密码："));
    if (typed.isEmpty())
        std::cerr << "未输入密码：请设置环境变量 VANTORY_ADMIN_PASSWORD，或在终端中运行本程序。\n";
    return typed;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("vantory-setup"));
    ProgramLocale::InstallQtTranslations();

    QCommandLineParser args;
    args.setApplicationDescription(QStringLiteral(
        "创建或升级共用数据库，并写入 System.ini。\n"
        "环境变量：VANTORY_ADMIN_PASSWORD（新数据库第一位操作员的密码），\n"
        "VANTORY_DB_PASSWORD（PostgreSQL 登录密码），\n"
        "VANTORY_WEIGHBRIDGE_PASSWORD（地磅数据库的 PostgreSQL 登录密码）。"));
    args.addHelpOption();
    // program-dir defaults to the folder that holds this executable.
    args.addOptions({
        {QStringLiteral("program-dir"), QStringLiteral("程序和 System.ini 所在的文件夹。"), QStringLiteral("文件夹"),
         QCoreApplication::applicationDirPath()},
        {QStringLiteral("server"), QStringLiteral("“sqlite”为内置数据库文件，否则为 PostgreSQL 主机[:端口]。"),
         QStringLiteral("服务器")},
        {QStringLiteral("user"), QStringLiteral("PostgreSQL 登录名。"), QStringLiteral("用户")},
        {QStringLiteral("database"), QStringLiteral("数据库名称，或内置数据库的文件名。"), QStringLiteral("名称")},
        {QStringLiteral("pos-id"), QStringLiteral("本工作站的编号。"), QStringLiteral("编号")},
        {QStringLiteral("company"), QStringLiteral("新数据库的公司名称。"), QStringLiteral("名称")},
        {QStringLiteral("weighbridge-server"),
         QStringLiteral("地磅数据库：“sqlite”为 data 文件夹中的文件，否则为 PostgreSQL 主机[:端口]。"), QStringLiteral("服务器")},
        {QStringLiteral("weighbridge-user"), QStringLiteral("地磅数据库的 PostgreSQL 登录名。"), QStringLiteral("用户")},
        {QStringLiteral("weighbridge-database"), QStringLiteral("地磅数据库名称，或其文件名。"), QStringLiteral("名称")},
    });
    // process handles help and rejects unknown options before any option is read below.
    args.process(app);

    // This is the store connection from the unprefixed options. Its password is read from
    // VANTORY_DB_PASSWORD.
    const auto parts = requestedParts(args, QString(), "VANTORY_DB_PASSWORD");
    if (!complete(parts)) {
        std::cerr << "连接数据库服务器需要 --user、--database 和环境变量 VANTORY_DB_PASSWORD。\n";
        // Exit code 2 marks incomplete arguments, 1 marks a failed setup, and 0 marks success.
        return 2;
    }
    // This is checked separately from the store connection, so each message names only the options
    // its own connection lacks.
    const auto weighbridge = requestedParts(args, QStringLiteral("weighbridge-"), "VANTORY_WEIGHBRIDGE_PASSWORD");
    if (!complete(weighbridge)) {
        std::cerr << "地磅数据库需要 --weighbridge-database；PostgreSQL 还需要 --weighbridge-user 和环境变量 "
                     "VANTORY_WEIGHBRIDGE_PASSWORD。\n";
        return 2;
    }

    Setup::Request request;
    request.programDir = args.value(QStringLiteral("program-dir"));
    request.parts = parts;
    request.posId = args.value(QStringLiteral("pos-id"));
    request.companyName = args.value(QStringLiteral("company"));
    request.weighbridge = weighbridge;
    // It is passed as a callback, so the password is asked for only when Setup finds a new store.
    request.adminPassword = adminPassword;

    const Setup::Outcome outcome = Setup::run(request);
    if (!outcome.ok) {
        std::cerr << "vantory-setup：" << outcome.message.toStdString() << '\n';
        return 1;
    }
    // outcome.created tells whether the database was newly made or an existing one was only
    // checked and upgraded.
    std::cout << (outcome.created ? "已创建数据库" : "已检查数据库") << "（结构版本 " << outcome.version << "）。\n";
    if (outcome.warehouseMade)
        std::cout << "已创建仓库 " << FirstRunSettings::FirstWarehouseNo.toStdString() << ' '
                  << FirstRunSettings::FirstWarehouseName.toStdString() << "。\n";
    // Only settings the store lacked are counted. Existing values are not overwritten.
    if (outcome.settingsAdded > 0)
        std::cout << "已补充 " << outcome.settingsAdded << " 项系统设置的初始值（已有的设置保持不变）。\n";
    // This is reported as a reminder, not as a failure, so the exit code stays 0.
    if (outcome.defaultClientMissing)
        std::cout << "尚未设置前台收款默认客户：请在“系统设置”->“前台”->“基本设置”->“前台收款默认客户”中选择。\n";
    return 0;
}
