/*
 * Sets up one workstation. It chooses the store database, opens or creates it, brings it to the
 * current schema with first-run data, prepares the receipt folder and the bar-code library, and
 * only then saves System.ini. run takes the connection from the request, else from System.ini,
 * else the embedded default, and passes it to setUp. setUp records in a MadeHere whatever it
 * created. When setUp fails, run hands that record to takeAway, which deletes the new file, folder
 * or server database.
 */
#include "Setup.h"

#include "BarcodeFile.h"
#include "ReceiptFile.h"

#include "common/db/DbError.h"
#include "common/db/Sql.h"
#include "common/db/StoreConnection.h"
#include "common/db/SystemIni.h"
#include "common/settings/FirstRunSettings.h"
#include "common/text/PasswordHash.h"
#include "common/text/StringCipher.h"
#include "db/StoreSchema.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>

namespace Setup {

namespace {

// This is the connection to the store being set up. openTarget opens it and setUp removes it.
const QString SetupConnection = QStringLiteral("setup");
// This is the connection to the server's postgres maintenance database, used to create or drop a
// store database.
const QString AdminConnection = QStringLiteral("setup-admin");

// Returns an Outcome with ok left false and only the message filled in.
Outcome failure(const QString &message)
{
    Outcome outcome;
    outcome.message = message;
    return outcome;
}

// A PostgreSQL database that does not exist yet is created through the server's maintenance
// database. Its name is pasted into the statement, so only plain names are accepted.
bool createServerDatabase(const ConnectionParts &parts, const QString &programDir, QString *error)
{
    if (!Sql::isIdentifier(parts.database)) {
        *error = QStringLiteral("数据库名称只能由字母、数字和下划线组成：") + parts.database;
        return false;
    }
    ConnectionParts admin = parts;
    // It keeps the same server and login, because the target database cannot be connected to until
    // it exists.
    admin.database = QStringLiteral("postgres");
    bool created = false;
    {
        if (!StoreConnection::open(AdminConnection, admin, programDir, error))
            return false;
        // The false argument fetches the already opened handle without opening it again.
        QSqlDatabase db = QSqlDatabase::database(AdminConnection, false);
        try {
            Sql::run(db, QStringLiteral("create database ") + parts.database + QStringLiteral(" encoding 'UTF8'"));
            created = true;
        } catch (const DbError &e) {
            *error = QString::fromUtf8(e.what());
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(AdminConnection);
    return created;
}

// What a run made of a store that was not there: taken away again when the run does not finish,
// so that a failed first setup leaves no empty store behind for the next one to take as made.
struct MadeHere
{
    QString file;           // a new embedded database file
    QString dataDir;        // the data folder, made for that file
    QString serverDatabase; // a new PostgreSQL database
};

void takeAway(const MadeHere &made, const ConnectionParts &parts, const QString &programDir)
{
    // Each suffix in EmbeddedFileSuffixes is appended to the file path and the result is removed.
    if (!made.file.isEmpty()) {
        for (const QString &suffix : StoreConnection::EmbeddedFileSuffixes)
            QFile::remove(made.file + suffix);
    }
    if (!made.dataDir.isEmpty())
        QDir().rmdir(made.dataDir); // only when empty
    // Nothing was created on the server, so no admin connection is opened.
    if (made.serverDatabase.isEmpty())
        return;
    ConnectionParts admin = parts;
    admin.database = QStringLiteral("postgres");
    QString error;
    // Cleanup is best effort. A failed connect or drop is only logged as a warning, and the run's
    // own failure message is kept.
    if (StoreConnection::open(AdminConnection, admin, programDir, &error)) {
        QSqlDatabase db = QSqlDatabase::database(AdminConnection, false);
        try {
            // A plain name: createServerDatabase took no other.
            Sql::run(db, QStringLiteral("drop database if exists ") + made.serverDatabase + QStringLiteral(" with (force)"));
        } catch (const DbError &e) {
            error = QString::fromUtf8(e.what());
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(AdminConnection);
    if (!error.isEmpty())
        qWarning("the new database %s could not be removed: %s", qPrintable(made.serverDatabase), qPrintable(error));
}

bool openTarget(const ConnectionParts &parts, const QString &programDir, MadeHere *made, QString *error)
{
    if (parts.isEmbedded()) {
        const QString dataDir = StoreConnection::dataDir(programDir);
        const QString file = QDir(dataDir).filePath(parts.database);
        // Existence is checked before the open, because the open may create the file and the
        // folder. Only what appears during this call is recorded as made here.
        const bool hadDir = QFileInfo(dataDir).isDir();
        const bool hadFile = QFileInfo::exists(file);
        const bool opened = StoreConnection::open(SetupConnection, parts, programDir, error, true);
        if (!hadFile && QFileInfo::exists(file))
            made->file = file;
        if (!hadDir && QFileInfo(dataDir).isDir())
            made->dataDir = dataDir;
        return opened;
    }
    // A server database is first opened as it is. Only when that open fails is it treated as
    // missing and created.
    if (StoreConnection::open(SetupConnection, parts, programDir, error, true))
        return true;
    QString createError;
    // The creation error is dropped, so the caller sees the first open's error.
    if (!createServerDatabase(parts, programDir, &createError))
        return false;
    // The name is recorded before the second open, so a database whose second open fails is still
    // dropped by takeAway.
    made->serverDatabase = parts.database;
    return StoreConnection::open(SetupConnection, parts, programDir, error, true);
}

std::optional<ConnectionParts> partsFromIni(const SystemIni &ini)
{
    if (ini.conStr().isEmpty())
        return std::nullopt;
    const auto plain = text::DecryptStr(ini.conStr(), ini.cipherKey());
    // A failed decryption or parse gives nullopt, which run reports as an invalid connection
    // string.
    return plain ? ConnectionParts::fromText(*plain) : std::nullopt;
}

Outcome upgradeDatabase(QSqlDatabase db, const Request &request, const QString &cipherKey)
{
    Outcome outcome;
    StoreSchema::SeedOptions seed;
    seed.cipherKey = cipherKey;
    seed.companyName = request.companyName;
    // Installed version 0 marks a store with no schema. Only then is a password asked for and an
    // administrator hash seeded.
    outcome.created = StoreSchema::installedVersion(db) == 0;
    if (outcome.created) {
        // A missing callback is treated like an empty answer, which means giving up.
        const QString password = request.adminPassword ? request.adminPassword() : QString();
        if (password.isEmpty())
            return failure(QStringLiteral("新数据库需要第一位操作员（管理员）的密码"));
        seed.adminPasswordHash = text::hashPassword(password);
    }
    outcome.version = StoreSchema::upgrade(db, seed);
    if (outcome.created)
        ReceiptFile::useForNewStore(db);
    // This runs for new and existing stores alike.
    const FirstRunSettings::Outcome settings = FirstRunSettings::addMissing(db, request.companyName);
    outcome.settingsAdded = int(settings.added.size());
    outcome.warehouseMade = settings.warehouseMade;
    outcome.defaultClientMissing = !settings.defaultClientStored;
    outcome.ok = true;
    return outcome;
}

// The store brought up to the schema, then the files beside the programs; System.ini is written
// last, so that it names a store only once the setup has finished.
Outcome setUp(SystemIni &ini, const Request &request, bool hadConnection, const ConnectionParts &parts, MadeHere *made)
{
    QString error;
    const bool opened = openTarget(parts, request.programDir, made, &error);
    // The open failure is preset and is replaced once the store opens, so this message survives
    // only when opened is false.
    Outcome outcome = failure(QStringLiteral("无法打开数据库：") + error);
    {
        // The handle is fetched whether or not the open succeeded, so close and remove run on both
        // paths.
        QSqlDatabase db = QSqlDatabase::database(SetupConnection, false);
        try {
            if (opened)
                outcome = upgradeDatabase(db, request, ini.cipherKey());
        } catch (const DbError &e) {
            outcome = failure(QString::fromUtf8(e.what()));
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(SetupConnection);
    // A failed store step returns before System.ini is touched or any file beside the programs is
    // made.
    if (!outcome.ok)
        return outcome;

    // The connection is written when the request named one or System.ini had none. Example: with
    // no server option and an existing ConStr, the stored text is left as it was.
    if (request.parts || !hadConnection)
        ini.setConStr(text::EncryptStr(parts.toText(), ini.cipherKey()));
    if (request.weighbridge)
        ini.setOutConStr(text::EncryptStr(request.weighbridge->toText(), ini.cipherKey()));
    if (!request.posId.isEmpty())
        ini.setPosId(request.posId);
    else if (ini.posId().isEmpty())
        ini.setPosId(DefaultPosId);
    // ensureFolder may add a Folder entry to ini, so it must run before save.
    if (!ReceiptFile::ensureFolder(ini, request.programDir, &error))
        return failure(error);
    if (!BarcodeFile::ensure(request.programDir, &error))
        return failure(error);
    // Saving comes last, so System.ini names the store only after every earlier step has
    // succeeded.
    if (!ini.save())
        return failure(QStringLiteral("无法写入 ") + ini.path());
    return outcome;
}

} // namespace

ConnectionParts embeddedParts(const QString &fileName)
{
    // The fields follow the same order as requestedParts builds them: server, user, password,
    // database.
    return {QString::fromLatin1(ConnectionParts::EmbeddedServer), QStringLiteral("local"), QStringLiteral("local"),
            fileName};
}

Outcome run(const Request &request)
{
    SystemIni ini(request.programDir);
    if (!ini.load())
        return failure(QStringLiteral("无法读取 ") + ini.path() + QStringLiteral("：") + ini.errorString());

    // This is read before setUp changes ini, because setUp uses it to decide whether to write
    // ConStr.
    const bool hadConnection = !ini.conStr().isEmpty();
    std::optional<ConnectionParts> parts = request.parts;
    // Precedence is the request first, then System.ini. An unreadable stored connection stops the
    // run instead of falling back.
    if (!parts && hadConnection) {
        parts = partsFromIni(ini);
        if (!parts)
            return failure(ini.path() + QStringLiteral("：连接字符串无效"));
    }
    if (!parts)
        parts = embeddedParts();

    MadeHere made;
    const Outcome outcome = setUp(ini, request, hadConnection, *parts, &made);
    // Only a failed run cleans up, and only what MadeHere recorded. A store that existed before is
    // never removed.
    if (!outcome.ok)
        takeAway(made, *parts, request.programDir);
    return outcome;
}

} // namespace Setup
