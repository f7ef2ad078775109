/*
 * Makes sure the bar-code library file exists in the program folder, and creates it as an SQLite
 * file with one empty tmpSP table when it is missing. ensure returns at once for an existing file.
 * Otherwise createEmpty opens the path on a freshly named QSQLITE connection, creates the table
 * and unregisters the connection, and ensure deletes whatever a failed attempt left behind.
 */
#include "BarcodeFile.h"

#include <QAtomicInt>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

namespace BarcodeFile {

namespace {

QString connectionName()
{
    // The atomic counter gives each call its own connection name, so repeated calls do not clash
    // in Qt's connection registry.
    static QAtomicInt counter;
    return QStringLiteral("BarcodeFile-%1").arg(counter.fetchAndAddRelaxed(1));
}

bool createEmpty(const QString &path, QString *error)
{
    const QString name = connectionName();
    bool created = false;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(path);
        if (db.open()) {
            QSqlQuery query(db);
            created = query.exec(QStringLiteral("create table tmpSP(TM text, mc text, GG text, DW text)"));
            if (!created && error)
                *error = query.lastError().text();
            db.close();
        } else if (error) {
            *error = db.lastError().text();
        }
    }
    // This runs only after the scope closes, so no handle to the connection is still alive when it
    // is removed.
    QSqlDatabase::removeDatabase(name);
    return created;
}

} // namespace

bool ensure(const QString &programDir, QString *error)
{
    const QString path = QDir(programDir).filePath(FileName);
    if (QFileInfo::exists(path))
        return true;
    QString reason;
    if (createEmpty(path, &reason))
        return true;
    QFile::remove(path); // no half-made library that the back office would take for a real one
    if (error)
        *error = QStringLiteral("无法创建 ") + path + QStringLiteral("：") + reason;
    return false;
}

} // namespace BarcodeFile
