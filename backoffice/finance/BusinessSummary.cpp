#include "BusinessSummary.h"

#include "common/db/DataSet.h"
#include "common/db/DbError.h"
#include "common/db/Sql.h"
#include "common/db/SqlDates.h"
#include "common/db/SqlDialect.h"
#include "common/db/TransactionGuard.h"

#include <QSqlQuery>
#include <optional>

namespace BusinessSummary {

namespace {

// The connection made read-only for as long as the scope lives. PostgreSQL: a read-only
// transaction, rolled back at the end (it has nothing to keep). SQLite has no read-only
// transaction: query_only is switched on and set back to what it was, also when the run failed.
class ReadOnlyScope
{
public:
    explicit ReadOnlyScope(QSqlDatabase db)
        : m_db(db)
        , m_sqlite(SqlDialect::of(db).isSqlite())
    {
        if (m_sqlite) {
            m_previous = Sql::scalar(db, QStringLiteral("pragma query_only")).toInt();
            Sql::run(db, QStringLiteral("pragma query_only=1"));
            return;
        }
        m_transaction.emplace(db);
        Sql::run(db, QStringLiteral("set transaction read only"));
    }
    ~ReadOnlyScope()
    {
        if (!m_sqlite)
            return; // the guard rolls back
        try {
            Sql::run(m_db, QStringLiteral("pragma query_only=%1").arg(m_previous));
        } catch (const std::exception &e) {
            qWarning("the store connection stays read-only: %s", e.what());
        }
    }
    ReadOnlyScope(const ReadOnlyScope &) = delete;
    ReadOnlyScope &operator=(const ReadOnlyScope &) = delete;

private:
    QSqlDatabase m_db;
    bool m_sqlite;
    int m_previous = 0;
    std::optional<TransactionGuard> m_transaction;
};

// Whether a failure is the database refusing a write on the read-only connection.
bool isWriteRefusal(const std::exception &failure)
{
    const auto *error = dynamic_cast<const DbError *>(&failure);
    if (!error)
        return false;
    const QSqlError &sql = error->sqlError();
    // PostgreSQL: read_only_sql_transaction; SQLite: SQLITE_READONLY.
    const QString code = sql.nativeErrorCode();
    return code == QLatin1String("25006") || code == QLatin1String("8")
           || sql.databaseText().contains(QLatin1String("readonly database"));
}

} // namespace

QStringList ownLines(QSqlDatabase db)
{
    QSqlQuery query = Sql::exec(db,
                                QStringLiteral("select SQLText from R_SQL where RName=? and isOwn=1 "
                                               "and (FEngine=? or coalesce(FEngine,'')='') order by id"),
                                {Name, SqlDialect::of(db).name()});
    QStringList lines;
    while (query.next())
        lines << query.value(0).toString();
    return lines;
}

Outcome run(DataSet &rows, QDate from, QDate to)
{
    const QSqlDatabase db = rows.database();
    const QStringList lines = ownLines(db);
    rows.close();
    if (lines.join(QString()).trimmed().isEmpty())
        return Outcome::NoStatement;
    rows.setSql(lines.join(u'\n'));
    rows.setParam(QStringLiteral("sDate"), SqlDates::dateText(from));
    rows.setParam(QStringLiteral("eDate"), SqlDates::rangeEnd(to));
    try {
        ReadOnlyScope readOnly(db);
        rows.open();
        rows.fetchAll();
    } catch (const std::exception &e) {
        rows.close();
        if (isWriteRefusal(e)) {
            qWarning("the business summary's stored statement tried to write and was refused: %s", e.what());
            return Outcome::WriteRefused;
        }
        throw;
    }
    return Outcome::Listed;
}

} // namespace BusinessSummary
