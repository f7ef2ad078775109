/*
 * Makes a store by running the build's setup programs as child processes on a fresh temporary
 * folder, and for PostgreSQL on a new database of the test server. It then connects through that
 * folder. create returns a Made that holds the store, a reason to skip, or the failure text with
 * the tool's output. The destructor closes the connection, removes it and drops any server
 * database it named. The folder itself goes with the QTemporaryDir.
 */
#include "SetupToolsStore.h"

#include "TestDatabase.h"

#include "common/db/StoreConnection.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>

#include <unistd.h>

namespace {

// Each tool gets 60 seconds; one still running then is killed and counts as failed.
constexpr int ToolTimeoutMs = 60000;

QString buildProgram(const QString &name)
{
    // The setup programs and any placed program are taken from the directory of the running test
    // binary.
    return QDir(QCoreApplication::applicationDirPath()).filePath(name);
}

// Beside the build's programs, so that a program can be linked into the store's folder.
QString storesFolder()
{
    const QString folder = QDir(QCoreApplication::applicationDirPath()).absoluteFilePath(QStringLiteral("../test-stores"));
    QDir().mkpath(folder);
    return QDir::cleanPath(folder);
}

} // namespace

SetupToolsStore::SetupToolsStore()
    : m_dir(storesFolder() + QStringLiteral("/first-day-XXXXXX"))
    , m_connection(TestDatabase::uniqueName(QStringLiteral("setup_tools_store")))
{
}

SetupToolsStore::~SetupToolsStore()
{
    QSqlDatabase::database(m_connection, false).close();
    QSqlDatabase::removeDatabase(m_connection);
    if (!m_serverDatabase.isEmpty())
        TestDatabase::runOnServer(QStringLiteral("drop database if exists %1 with (force)").arg(m_serverDatabase));
}

SetupToolsStore::Made SetupToolsStore::create(SqlDialect::Engine engine, Tools tools)
{
    Made made;
    // The constructor is private, so the store is made with `new` inside this factory.
    std::unique_ptr<SetupToolsStore> store(new SetupToolsStore);
    if (!store->m_dir.isValid()) {
        made.failed = QStringLiteral("no folder for the store: ") + store->m_dir.errorString();
        return made;
    }
    QStringList arguments = {QStringLiteral("--program-dir"), store->programDir()};
    if (engine == SqlDialect::Engine::Postgres) {
        if (TestDatabase::serverHost().isEmpty()) {
            made.skipped = QStringLiteral("no PostgreSQL test server (VANTORY_TEST_PG_HOST/PORT not set)");
            return made;
        }
        // Named before the tool runs, so the destructor drops the database even when the setup
        // fails part way.
        store->m_serverDatabase = TestDatabase::uniqueName(QStringLiteral("first_day"));
        arguments << QStringLiteral("--server")
                  << TestDatabase::serverHost() + u':' + QString::number(TestDatabase::serverPort())
                  << QStringLiteral("--user") << QStringLiteral("postgres") << QStringLiteral("--database")
                  << store->m_serverDatabase;
    }
    if (!store->runTool(QStringLiteral("vantory-setup"), arguments, &made.failed))
        return made;
    if (tools == Tools::Both
        && !store->runTool(QStringLiteral("tillrex-setup"), {QStringLiteral("--program-dir"), store->programDir()},
                           &made.failed))
        return made;
    const StoreConnection::Result connected = StoreConnection::connectDatabase(store->m_connection, store->programDir());
    if (!connected.ok) {
        made.failed = connected.messages.join(u' ');
        return made;
    }
    made.store = std::move(store);
    return made;
}

bool SetupToolsStore::runTool(const QString &name, const QStringList &arguments, QString *failure)
{
    QProcess tool;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // The password is passed in the environment. Standard input comes from the null device, so a
    // tool that asks a question reads end of input and does not wait until the timeout.
    environment.insert(QStringLiteral("VANTORY_ADMIN_PASSWORD"), AdminPassword);
    environment.insert(QStringLiteral("VANTORY_DB_PASSWORD"), QStringLiteral("unused"));
    tool.setProcessEnvironment(environment);
    // Merged channels put the tool's error output into the failure text as well.
    tool.setProcessChannelMode(QProcess::MergedChannels);
    tool.setStandardInputFile(QProcess::nullDevice());
    tool.start(buildProgram(name), arguments);
    const bool finished = tool.waitForFinished(ToolTimeoutMs);
    const QString said = QString::fromUtf8(tool.readAll());
    // Kept across both tools, so toolOutput shows everything they printed, in order.
    m_output += said;
    if (finished && tool.exitStatus() == QProcess::NormalExit && tool.exitCode() == 0)
        return true;
    if (!finished)
        tool.kill();
    *failure = name + QStringLiteral(" failed (") + tool.errorString() + QStringLiteral("): ") + said;
    return false;
}

QSqlDatabase SetupToolsStore::db() const
{
    return QSqlDatabase::database(m_connection, false);
}

QString SetupToolsStore::placeProgram(const QString &name) const
{
    const QString source = buildProgram(name);
    const QString target = QDir(programDir()).filePath(name);
    // An existing target is returned as it is, so placing the same program twice is cheap.
    if (QFile::exists(target))
        return target;
    // A hard link fails across file systems; then the file is copied, and a failed copy gives an
    // empty path.
    if (::link(QFile::encodeName(source).constData(), QFile::encodeName(target).constData()) == 0)
        return target;
    return QFile::copy(source, target) ? target : QString();
}
