/*
 * Looks up one bar code in the SQLite library file beside the program. Each call opens its own
 * read-only connection, runs a single query through read, and removes the connection before
 * returning. Open and query failures are held as text until that cleanup is done, then thrown as
 * DbError.
 */
#include "BarcodeCatalogue.h"

#include "common/db/DbError.h"
#include "common/db/Sql.h"

#include <QAtomicInt>
#include <QDir>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

namespace BarcodeCatalogue {

namespace {

// Each call gets its own name, e.g. "BarcodeCatalogue-0" and then "BarcodeCatalogue-1". The atomic
// counter keeps names distinct across threads, so two lookups never replace each other's
// registered connection.
QString connectionName()
{
    static QAtomicInt counter;
    return QStringLiteral("BarcodeCatalogue-%1").arg(counter.fetchAndAddRelaxed(1));
}

// Only the first matching row is read; no row means the library does not list the bar code.
std::optional<Entry> read(QSqlDatabase db, const QString &barcode)
{
    QSqlQuery query = Sql::exec(db, QStringLiteral("select mc, GG, DW from tmpSP where TM=?"), {barcode});
    if (!query.next())
        return std::nullopt;
    return Entry{query.value(0).toString(), query.value(1).toString(), query.value(2).toString()};
}

} // namespace

std::optional<Entry> find(const QString &programDir, const QString &barcode)
{
    const QString path = QDir(programDir).filePath(FileName);
    // Named plainly, rather than through SQLite's generic failure to open.
    if (!QFileInfo(path).isFile())
        throw DbError(QStringLiteral("cannot open ") + path + QStringLiteral(": no such file"));
    const QString name = connectionName();
    std::optional<Entry> entry;
    QString failure;
    {
        // The handle lives only inside this block, so no QSqlDatabase object still refers to the
        // connection when removeDatabase runs below.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(path);
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        if (!db.open()) {
            failure = QStringLiteral("cannot open ") + path + QStringLiteral(": ") + db.lastError().text();
        } else {
            try {
                entry = read(db, barcode);
            } catch (const DbError &e) {
                failure = QString::fromUtf8(e.what());
            }
            db.close();
        }
    }
    // Failures were only recorded above so that the connection is always removed before anything
    // is thrown.
    QSqlDatabase::removeDatabase(name);
    if (!failure.isEmpty())
        throw DbError(failure);
    return entry;
}

} // namespace BarcodeCatalogue
