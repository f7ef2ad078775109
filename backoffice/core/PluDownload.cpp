/*
 * Writes the store's weighed goods into the PLU table of a scale's SQLite file. A ScaleFile gives
 * each use its own named connection, read-only for inspecting and writable for changing, and
 * removes that connection when it goes away. isStoreItself and refusalOf turn away the store's own
 * file, any file with a SchemaVersion table and any file without t_base_merchandise, all before
 * anything is written. takeChosenFile either vets an existing file or builds a new one under a
 * temporary name and renames it into place. run adds missing columns, then inserts or updates one
 * row per goods item inside a single transaction.
 */
#include "PluDownload.h"

#include "common/db/DbError.h"
#include "common/db/Sql.h"
#include "common/db/TransactionGuard.h"
#include "common/text/Decimal.h"

#include <QAtomicInt>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QSqlQuery>
#include <QTemporaryFile>

#include <sys/stat.h>

namespace {

const QString Table = QStringLiteral("t_base_merchandise");

// The columns the download writes, with the types a new table gets.
const QList<std::pair<QString, QString>> Columns = {
    {QStringLiteral("mcode"), QStringLiteral("text")},     {QStringLiteral("mplu_no"), QStringLiteral("integer")},
    {QStringLiteral("mname1"), QStringLiteral("text")},    {QStringLiteral("mprice"), QStringLiteral("text")},
    {QStringLiteral("mshelflife"), QStringLiteral("text")}, {QStringLiteral("mweigh_mode"), QStringLiteral("text")},
    {QStringLiteral("madv5"), QStringLiteral("text")},
};

// A connection of its own on the scale file, removed when the download ends.
class ScaleFile
{
public:
    enum class Mode { Read, Write };

    ScaleFile(const QString &path, Mode mode)
    {
        // Connection names are process-wide in QSqlDatabase, so the atomic serial keeps every
        // ScaleFile's name unique, even across threads.
        static QAtomicInt serial;
        m_name = QStringLiteral("plu-scale-file-%1").arg(serial.fetchAndAddRelaxed(1));
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_name);
        db.setDatabaseName(path);
        // Read mode asks the SQLite driver to open read-only, so fileRefusal can inspect a file
        // without being able to change it.
        if (mode == Mode::Read)
            db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
    }
    ~ScaleFile()
    {
        {
            // The handle lives in an inner block so that no QSqlDatabase copy is still alive when
            // removeDatabase runs; Qt warns about connections still in use.
            QSqlDatabase db = QSqlDatabase::database(m_name, false);
            if (db.isOpen())
                db.close();
        }
        QSqlDatabase::removeDatabase(m_name);
    }
    ScaleFile(const ScaleFile &) = delete;
    ScaleFile &operator=(const ScaleFile &) = delete;

    // Passing false fetches the handle without opening it, so open() decides when the file is
    // touched.
    QSqlDatabase db() const { return QSqlDatabase::database(m_name, false); }

    // Opens the file and reads its catalogue: a file that is no database is found out here,
    // before anything is written. A missing file would be made anew by the driver, so it is refused.
    bool open()
    {
        const QFileInfo file(db().databaseName());
        if (!file.exists() || !file.isFile())
            return false;
        QSqlDatabase connection = db();
        if (!connection.open())
            return false;
        QSqlQuery probe(connection);
        return probe.exec(QStringLiteral("select count(*) from sqlite_master")) && probe.next();
    }

    bool hasTable(const QString &table) const
    {
        QSqlQuery query(db());
        // Names are compared case-insensitively, since SQLite treats table names that way; a count
        // above zero means the table is present.
        query.prepare(QStringLiteral("select count(*) from sqlite_master where type='table' and lower(name)=lower(?)"));
        query.addBindValue(table);
        return query.exec() && query.next() && query.value(0).toInt() > 0;
    }

private:
    QString m_name;
};

// Whether two paths name one file, whatever links or spellings lead to it.
bool sameFile(const QString &first, const QString &second)
{
    struct stat a {}, b {};
    // Stat must succeed on both paths, otherwise the result is false. A matching device and inode
    // means the same file, so links and other spellings that lead to the store are still
    // recognised.
    return ::stat(QFile::encodeName(first).constData(), &a) == 0 && ::stat(QFile::encodeName(second).constData(), &b) == 0
        && a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

bool isStoreItself(QSqlDatabase store, const QString &path)
{
    // Only an SQLite store has a file to compare, so any other driver always gives false here.
    return store.driverName() == QLatin1String("QSQLITE") && sameFile(store.databaseName(), path);
}

void createTable(QSqlDatabase scale)
{
    QStringList definitions;
    // Builds, for example, "create table t_base_merchandise (mcode text, mplu_no integer, ...)" in
    // the order of Columns.
    for (const auto &[name, type] : Columns)
        definitions << name + u' ' + type;
    Sql::run(scale, QStringLiteral("create table %1 (%2)").arg(Table, definitions.join(QStringLiteral(", "))));
}

// Adds the columns written that the scale's table lacks; the columns it has besides belong to the
// scale's software and stay.
void addMissingColumns(QSqlDatabase scale)
{
    QSet<QString> present;
    // Names are lowered because Columns is all lowercase and SQLite column names are
    // case-insensitive, so "MCODE" counts as present.
    QSqlQuery info = Sql::exec(scale, QStringLiteral("select name from pragma_table_info('t_base_merchandise')"));
    while (info.next())
        present.insert(info.value(0).toString().toLower());
    for (const auto &[name, type] : Columns) {
        if (!present.contains(name))
            Sql::run(scale, QStringLiteral("alter table %1 add column %2 %3").arg(Table, name, type));
    }
}

// A new scale database under `path`, made whole beside it and then given the name, which must not
// exist yet: a failure leaves no file, and no file of another is replaced.
bool createScaleFile(const QString &path)
{
    const QFileInfo target(path);
    // Refuses a name that exists, a symlink even when it dangles (exists() is false for a broken
    // link), and a folder that does not exist.
    if (target.exists() || target.isSymLink() || !target.dir().exists())
        return false;
    // The temporary file sits in the target's folder, so the final rename stays within one file
    // system.
    QTemporaryFile file(target.dir().filePath(QStringLiteral(".plu-new-XXXXXX")));
    if (!file.open())
        return false;
    // The file is closed so the SQLite connection opens it by itself. The QTemporaryFile still
    // owns the name and deletes the file on any early return below.
    file.close();
    {
        // The inner scope destroys the ScaleFile, closing and removing its connection before the
        // permissions change and the rename.
        ScaleFile scale(file.fileName(), ScaleFile::Mode::Write);
        if (!scale.open())
            return false;
        try {
            createTable(scale.db());
        } catch (const DbError &e) {
            qWarning("the new PLU file could not be made: %s", e.what());
            return false;
        }
    }
    // Readable by the scale's computer as any file the user makes.
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther);
    // QFile::rename does not overwrite an existing file, so a name taken since the check makes
    // this fail and the temporary file is removed.
    if (!file.rename(path))
        return false;
    // Auto-removal is turned off only after the rename succeeds, so the finished file stays.
    file.setAutoRemove(false);
    return true;
}

// Why the open file cannot take the PLU table; empty when it is the scale's database.
QString refusalOf(const ScaleFile &file)
{
    // SchemaVersion is tested first, so a store file that also holds t_base_merchandise is still
    // refused as the store.
    if (file.hasTable(QStringLiteral("SchemaVersion")))
        return PluDownload::StoreFileMessage;
    if (!file.hasTable(Table))
        return PluDownload::NotScaleFileMessage;
    return {};
}

bool isSet(const QVariant &value)
{
    // Null and blank both count as unset, so a PLU number stored as spaces is replaced by a new
    // one.
    return !value.isNull() && !value.toString().trimmed().isEmpty();
}

void writeGoods(QSqlDatabase scale, const PluDownload::Goods &goods)
{
    const QString code = PluDownload::pluCode(goods.code);
    // Codes match case-insensitively; when several rows share a code, the one with the lowest
    // rowid is updated.
    QSqlQuery found = Sql::exec(
        scale, QStringLiteral("select rowid, mplu_no from t_base_merchandise where lower(mcode)=lower(?) order by rowid limit 1"),
        {code});
    const bool exists = found.next();
    QVariant plu = exists ? found.value(1) : QVariant();
    // A row that already has a PLU number keeps it. Otherwise the number is one above the highest
    // numeric value: a highest of 41 gives 42, and an empty table gives a null max and therefore
    // 1.
    if (!isSet(plu)) {
        const QVariant highest = Sql::scalar(scale, QStringLiteral("select max(cast(mplu_no as integer)) from t_base_merchandise"));
        plu = (isSet(highest) ? highest.toLongLong() : 0) + 1;
    }
    // The values follow the column order of both statements; the update appends the rowid last.
    // Shelf life, weigh mode and madv5 are always written as "1", "0" and "00".
    const QVariantList values = {plu, goods.name, code, goods.price, QStringLiteral("1"), QStringLiteral("0"), QStringLiteral("00")};
    if (exists) {
        QVariantList params = values;
        params << found.value(0);
        Sql::exec(scale, QStringLiteral("update t_base_merchandise set mplu_no=?, mname1=?, mcode=?, mprice=?, mshelflife=?, "
                                        "mweigh_mode=?, madv5=? where rowid=?"),
                  params);
    } else {
        Sql::exec(scale, QStringLiteral("insert into t_base_merchandise(mplu_no, mname1, mcode, mprice, mshelflife, mweigh_mode, "
                                        "madv5) values(?,?,?,?,?,?,?)"),
                  values);
    }
}

} // namespace

namespace PluDownload {

QString pluCode(const QString &goodsCode)
{
    // For example, "123" becomes "0000123", and "12345678" stays as it is.
    return goodsCode.rightJustified(7, u'0');
}

QList<Goods> weighedGoods(QSqlDatabase store)
{
    QList<Goods> goods;
    // isJZ=1 selects weighed goods, and ordering by id keeps their entry order. Each price goes
    // through Decimal before it is turned into text.
    QSqlQuery query = Sql::exec(store, QStringLiteral("select FIncode, FName, FLSJ from Goods where isJZ=? order by id"), {1});
    while (query.next())
        goods.append({query.value(0).toString(), query.value(1).toString(), Decimal::fromVariant(query.value(2)).toString()});
    return goods;
}

QString fileRefusal(QSqlDatabase store, const QString &path)
{
    // This is checked before anything is opened, so the store's file never gets a second
    // connection.
    if (isStoreItself(store, path))
        return StoreFileMessage;
    ScaleFile file(path, ScaleFile::Mode::Read);
    if (!file.open())
        return ConnectFailedMessage;
    return refusalOf(file);
}

QString takeChosenFile(QSqlDatabase store, const QString &path)
{
    const QFileInfo chosen(path);
    // An existing path or any symlink, dangling or not, is vetted rather than created, so a link
    // is never followed to make a file.
    if (chosen.exists() || chosen.isSymLink())
        return fileRefusal(store, path);
    return createScaleFile(path) ? QString() : NewFileFailedMessage;
}

Outcome run(QSqlDatabase store, const QString &model, const QString &path, const Progress &progress)
{
    // A blank model or 无 counts as a missing setting. Any model other than LabelScale gets an
    // empty outcome with nothing written.
    if (model.trimmed().isEmpty() || model == QStringLiteral("无"))
        return {NoModelMessage, 0};
    if (model != LabelScale)
        return {};
    if (path.trimmed().isEmpty())
        return {NoPathMessage, 0};

    // run repeats the checks of fileRefusal on a writable connection instead of relying on an
    // earlier call.
    if (isStoreItself(store, path))
        return {StoreFileMessage, 0};
    ScaleFile file(path, ScaleFile::Mode::Write);
    if (!file.open())
        return {ConnectFailedMessage, 0};
    if (const QString refusal = refusalOf(file); !refusal.isEmpty())
        return {refusal, 0};
    const QList<Goods> goods = weighedGoods(store);
    // With no weighed goods, the outcome is empty and the file is not touched, not even by adding
    // columns.
    if (goods.isEmpty())
        return {};

    QSqlDatabase scale = file.db();
    {
        TransactionGuard transaction(scale);
        // The column changes run inside the transaction too; SQLite rolls back schema changes
        // along with the rows.
        addMissingColumns(scale);
        int done = 0;
        // Progress is reported once with zero before the first write and then after each item:
        // three items give (0,3), (1,3), (2,3), (3,3).
        if (progress)
            progress(0, int(goods.size()));
        for (const Goods &item : goods) {
            writeGoods(scale, item);
            ++done;
            if (progress)
                progress(done, int(goods.size()));
        }
        // Nothing is committed until every item has been written.
        transaction.commit();
    }
    return {QString(), int(goods.size())};
}

} // namespace PluDownload
