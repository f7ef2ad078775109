#include "ShownRows.h"

#include "DataSet.h"
#include "Sql.h"
#include "SqlDialect.h"

#include "common/text/Decimal.h"

#include <QSqlQuery>
#include <QSqlRecord>

namespace {

const QString WatcherName = QStringLiteral("ShownRowsWatcher");

// Stored values alike as the window shows them: numbers as numbers, an empty text as no value.
bool alike(const QVariant &shown, const QVariant &stored)
{
    const auto blank = [](const QVariant &v) { return v.isNull() || v.toString().isEmpty(); };
    if (blank(shown) || blank(stored))
        return blank(shown) && blank(stored);
    if (DataSet::isNumericType(shown.metaType()) || DataSet::isNumericType(stored.metaType())) {
        bool shownOk = false, storedOk = false;
        const Decimal a = Decimal::fromVariant(shown, &shownOk);
        const Decimal b = Decimal::fromVariant(stored, &storedOk);
        if (shownOk && storedOk)
            return a == b;
    }
    return shown.toString() == stored.toString();
}

// The row as it was when its edit began, taken as the rows enter the edit state (before any value
// of the edit is set).
class Watcher : public QObject
{
public:
    explicit Watcher(DataSet &rows)
        : QObject(&rows)
        , m_rows(rows)
    {
        setObjectName(WatcherName);
        connect(&rows, &DataSet::stateChanged, this, [this](DataSet::State state) {
            if (state == DataSet::State::Edit)
                take();
        });
    }

    // Whether the stored row differs from the row as the edit began; `locked` reads it locked for
    // the rest of the transaction.
    bool storedDiffers(bool locked) const
    {
        if (m_rows.state() != DataSet::State::Edit || m_shown.isEmpty())
            return false;
        const QSqlDatabase db = m_rows.database();
        Sql::requireIdentifier(m_rows.updateTable());
        QSqlQuery stored = Sql::exec(db, QStringLiteral("select * from %1 where id=?").arg(m_rows.updateTable())
                                             + (locked ? SqlDialect::of(db).rowLockSuffix() : QString()),
                                     {m_shown.value(QStringLiteral("id"))});
        if (!stored.next())
            return true; // deleted meanwhile
        const QSqlRecord record = stored.record();
        for (int i = 0; i < record.count(); ++i) {
            const auto shown = m_shown.constFind(record.fieldName(i).toLower());
            if (shown != m_shown.cend() && !alike(*shown, stored.value(i)))
                return true;
        }
        return false;
    }

private:
    void take()
    {
        m_shown.clear();
        for (const QString &field : m_rows.fieldNames())
            m_shown.insert(field.toLower(), m_rows.value(field));
    }

    DataSet &m_rows;
    QHash<QString, QVariant> m_shown; // by lower-case field name
};

const Watcher *watcherOf(const DataSet &rows)
{
    return dynamic_cast<const Watcher *>(rows.findChild<QObject *>(WatcherName, Qt::FindDirectChildrenOnly));
}

} // namespace

namespace ShownRows {

void guard(DataSet &rows, std::function<void()> refuse)
{
    auto *watcher = new Watcher(rows);
    rows.beforePost = [watcher, refuse = std::move(refuse), rules = std::move(rows.beforePost)](DataSet &row) {
        // The rules say first what they know better (a document audited or voided elsewhere).
        if (rules)
            rules(row);
        if (watcher->storedDiffers(true)) {
            refuse();
            throw AbortPost(); // for a `refuse` that did not stop the post itself
        }
    };
}

bool changedElsewhere(const DataSet &rows)
{
    const Watcher *watcher = watcherOf(rows);
    return watcher && watcher->storedDiffers(false);
}

bool rereadIfChangedElsewhere(DataSet &rows)
{
    if (!changedElsewhere(rows))
        return false;
    rows.cancel();
    rows.refresh(DataSet::PendingChanges::Refuse);
    return true;
}

} // namespace ShownRows
