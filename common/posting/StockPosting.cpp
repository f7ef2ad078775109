#include "StockPosting.h"

#include "PostingRefused.h"
#include "StockLocks.h"
#include "common/db/BatchStatement.h"
#include "common/db/KeptStatements.h"
#include "common/db/PreparedStatement.h"
#include "common/db/DbError.h"
#include "common/db/ServerClock.h"
#include "common/db/SqlDialect.h"
#include "common/db/TransactionGuard.h"

#include <stdexcept>

namespace {

// The column scales: quantities and amounts numeric(18,4), unit costs numeric(18,6).
constexpr int AmountPlaces = 4;
constexpr int CostPlaces = 6;

enum class Group { Receipt, Sale, Other };

Group groupOf(StockMove move)
{
    switch (move) {
    case StockMove::Purchase:
    case StockMove::OtherReceipt:
        return Group::Receipt;
    case StockMove::Sale:
        return Group::Sale;
    default:
        return Group::Other;
    }
}

} // namespace

QString journalKind(StockMove move)
{
    switch (move) {
    case StockMove::Purchase:
        return QStringLiteral("采购");
    case StockMove::Sale:
        return QStringLiteral("销售");
    case StockMove::TransferIn:
        return QStringLiteral("调入");
    case StockMove::TransferOut:
        return QStringLiteral("调出");
    case StockMove::StocktakeGain:
        return QStringLiteral("盘盈");
    case StockMove::StocktakeLoss:
        return QStringLiteral("盘亏");
    case StockMove::OtherReceipt:
        return QStringLiteral("其它入库");
    case StockMove::OtherIssue:
        return QStringLiteral("其它出库");
    }
    return {};
}

bool refusesNegativeStock(const QString &settingText)
{
    return settingText.isEmpty() || settingText == QStringLiteral("开启");
}

namespace {

struct StockRow
{
    QVariant id;
    Decimal quantity, value, unitCost;
    bool goodsKnown = false;
};

// A stock row's quantity, value and unit cost once the line is posted.
struct NewStock
{
    Decimal quantity, value, unitCost;
};

struct Movement
{
    Group group;
    Decimal quantity, unitPrice, amount;

    // The quantity moved, positive into the warehouse: a sale takes its quantity out (and a
    // sales return, negative, brings it back).
    Decimal quantityChange() const { return group == Group::Sale ? -quantity : quantity; }
    // A sale's journal row carries minus the sales amount; the others what the caller passed.
    Decimal journalAmount() const { return group == Group::Sale ? -amount : amount; }
};

Movement movementOf(const StockLine &line)
{
    return {groupOf(line.move), line.quantity.rounded(AmountPlaces), line.unitPrice.rounded(CostPlaces),
            line.amount.rounded(AmountPlaces)};
}

// The row a line creates where the goods has no stock in the warehouse yet.
NewStock firstStock(const Movement &m, bool saleCreatesRowAtPrice)
{
    switch (m.group) {
    case Group::Receipt:
        return {m.quantity, m.amount, m.unitPrice};
    case Group::Sale: {
        const Decimal cost = saleCreatesRowAtPrice ? m.unitPrice : Decimal();
        return {-m.quantity, Decimal::amountOf(-m.quantity, cost), cost};
    }
    case Group::Other:
        break;
    }
    return {m.quantity, Decimal::amountOf(m.quantity, m.unitPrice), m.unitPrice};
}

// Receipts average their value into the unit cost; every other move revalues the stock at it.
NewStock nextStock(const StockRow &row, const Movement &m)
{
    const Decimal quantity = row.quantity + m.quantityChange();
    if (m.group != Group::Receipt)
        return {quantity, Decimal::amountOf(quantity, row.unitCost), row.unitCost};
    const Decimal value = row.value + m.amount;
    const bool averaged = !quantity.isZero() && !value.isZero();
    return {quantity, value, averaged ? value / quantity : row.unitCost};
}

// The writes a posting makes, each text once: the line-at-a-time statements and the row form of
// the statements that write many rows at once.
const QString FillRowSql = QStringLiteral("update NowDepot set FSL=?, FJE=?, FDJ=? where id=?");
const QString NewRowSql = QStringLiteral("insert into NowDepot(Fincode,DepotNo,FSL,FJE,FDJ) values(?,?,?,?,?)");
const QString GoodsCostSql = QStringLiteral("update Goods set isFlag=1, FJQJ=? where FIncode=?");
const QString JournalInsert = QStringLiteral("insert into JXCMX(FDate,Fincode,FSL,FJE,FLB,FDepotNo,UserName) values ");
const QString JournalRowMarks = QStringLiteral("(?,?,?,?,?,?,?)");

StockRow rowOf(const LockedStockRow &locked)
{
    return {locked.id, Decimal::fromVariant(locked.quantity), Decimal::fromVariant(locked.value),
            Decimal::fromVariant(locked.unitCost), locked.goodsKnown};
}

[[noreturn]] void refuseUnknownGoods(const StockLine &line)
{
    throw PostingRefused(QStringLiteral("商品“") + line.goodsCode + QStringLiteral("”不存在！"));
}

} // namespace

// The statements of one posting object, prepared on first use and reused for every line and,
// on a server, for every posting on the connection.
class StockStatements
{
public:
    explicit StockStatements(QSqlDatabase db)
        : m_readRow(db, QStringLiteral("select ") + StockLocks::readColumns()
                            + QStringLiteral(" from NowDepot where Fincode=? and DepotNo=?") + SqlDialect::of(db).rowLockSuffix())
        , m_goodsCount(db, QStringLiteral("select count(*) from Goods where FIncode=?"))
        , m_createRow(db, NewRowSql + QStringLiteral(" on conflict (Fincode,DepotNo) do nothing"))
        // Rounded in SQL as well: SQLite keeps fractions as binary floating point, and a sum of
        // two of them (0.1 + 0.2) would otherwise be stored a little off the column's scale.
        , m_receiveIntoRow(db, QStringLiteral("update NowDepot set FSL=round(coalesce(FSL,0)+?,4), "
                                              "FJE=round(coalesce(FJE,0)+?,4), FDJ=? where id=?"))
        , m_fillRow(db, FillRowSql)
        , m_issueFromRow(db, QStringLiteral("update NowDepot set FSL=round(coalesce(FSL,0)+?,4), FJE=? where id=?"))
        , m_goodsCost(db, GoodsCostSql)
        , m_journal(db, JournalInsert + JournalRowMarks)
    {
    }

    // The stock row, locked until the transaction ends.
    std::optional<StockRow> lockRow(const StockLine &line)
    {
        QSqlQuery &query = m_readRow.run({line.goodsCode, line.warehouse});
        if (!query.next())
            return std::nullopt;
        const StockRow row = rowOf(StockLocks::readRow(query, 0));
        query.finish();
        return row;
    }

    // False when another workstation created the row meanwhile.
    bool createRow(const StockLine &line, const NewStock &stock)
    {
        return m_createRow.runAffected({line.goodsCode, line.warehouse, QVariant::fromValue(stock.quantity),
                                         QVariant::fromValue(stock.value), QVariant::fromValue(stock.unitCost)})
            > 0;
    }

    // Fills a row lockInOrder created empty with the stock a new row would get.
    void fillRow(const StockRow &row, const NewStock &first)
    {
        m_fillRow.run({QVariant::fromValue(first.quantity), QVariant::fromValue(first.value),
                       QVariant::fromValue(first.unitCost), row.id});
    }

    bool goodsExists(const StockLine &line)
    {
        QSqlQuery &query = m_goodsCount.run({line.goodsCode});
        const bool known = query.next() && query.value(0).toInt() > 0;
        query.finish();
        return known;
    }

    void requireGoods(const StockLine &line)
    {
        if (!goodsExists(line))
            refuseUnknownGoods(line);
    }

    void writeRow(const StockRow &row, const NewStock &next, const Movement &m)
    {
        if (m.group == Group::Receipt)
            m_receiveIntoRow.run({QVariant::fromValue(m.quantityChange()), QVariant::fromValue(m.amount),
                                  QVariant::fromValue(next.unitCost), row.id});
        else
            m_issueFromRow.run({QVariant::fromValue(m.quantityChange()), QVariant::fromValue(next.value), row.id});
    }

    // A receipt makes the warehouse's new unit cost the goods' cost and marks the goods in use.
    void writeGoodsCost(const StockLine &line, Decimal unitCost) { m_goodsCost.run({QVariant::fromValue(unitCost), line.goodsCode}); }

    void writeJournal(const QVariantList &row) { m_journal.run(row); }

private:
    KeptStatement m_readRow;
    KeptStatement m_goodsCount;
    KeptStatement m_createRow;
    KeptStatement m_receiveIntoRow;
    KeptStatement m_fillRow;
    KeptStatement m_issueFromRow;
    KeptStatement m_goodsCost;
    KeptStatement m_journal;
};

namespace {

// The line's stock row: as lockInOrder read it (locked since and written by no line yet, so taken
// from what it read), or locked and read now; none when it does not exist.
std::optional<StockRow> takeRow(QHash<StockKey, LockedStockRow> &lockedRows, StockStatements &statements,
                                const StockLine &line)
{
    if (const auto locked = lockedRows.constFind({line.goodsCode, line.warehouse}); locked != lockedRows.cend()) {
        const StockRow row = rowOf(*locked);
        lockedRows.erase(locked);
        return row;
    }
    return statements.lockRow(line);
}

} // namespace

StockPosting::StockPosting(QSqlDatabase db, StockPostingOptions options)
    : m_db(std::move(db))
    , m_options(std::move(options))
    , m_statements(std::make_unique<StockStatements>(m_db))
{
}

StockPosting::~StockPosting() = default;

void StockPosting::lockInOrder(const QList<StockLine> &lines)
{
    if (!TransactionGuard::isActive(m_db))
        throw std::logic_error("stock posting runs only inside the caller's transaction");
    QStringList costed;
    QList<StockKey> keys;
    for (const StockLine &line : lines) {
        keys.append({line.goodsCode, line.warehouse});
        if (groupOf(line.move) == Group::Receipt)
            costed << line.goodsCode;
    }
    for (const StockKey &key : StockLocks::lockRows(m_db, costed, keys, &m_lockedRows))
        m_createdEmpty.insert(key);
}

namespace {

[[noreturn]] void refuseNegative(const StockLine &line)
{
    throw PostingRefused(QStringLiteral("商品“") + line.goodsName + QStringLiteral("”为负数！"));
}

// The journal rows in line order. On a server up to 250 rows a statement (PostgreSQL takes at most
// 65,535 values in one), written as rows of values, not as arrays: on a busy server an insert from
// arrays into the journal slowed the tills' other statements (measured with eight tills: 145
// against 210 bills a second). On SQLite one row a statement, prepared once: binding the values of
// a long statement costs it more than running a short one again.
void writeJournalRows(QSqlDatabase db, const QList<QVariantList> &rows)
{
    if (SqlDialect::of(db).isSqlite()) {
        PreparedStatement row(db, JournalInsert + JournalRowMarks);
        for (const QVariantList &values : rows)
            row.run(values);
        return;
    }
    constexpr qsizetype RowsPerStatement = 250;
    for (qsizetype at = 0; at < rows.size(); at += RowsPerStatement) {
        const QList<QVariantList> part = rows.mid(at, RowsPerStatement);
        QVariantList values;
        for (const QVariantList &row : part)
            values << row;
        Sql::execKept(db, JournalInsert + QStringList(part.size(), JournalRowMarks).join(u','), values);
    }
}

// The stock rows as the lines left them: those that exist updated, those that do not yet (on
// SQLite, which does not make them while locking) inserted.
void writeStockRows(QSqlDatabase db, const QList<QVariantList> &changed, const QList<QVariantList> &created)
{
    BatchStatement(db,
                   QStringLiteral("update NowDepot set FSL=v.q, FJE=v.j, FDJ=v.c from unnest(cast(? as numeric[]), "
                                  "cast(? as numeric[]), cast(? as numeric[]), cast(? as integer[])) as v(q, j, c, id) "
                                  "where NowDepot.id=v.id"),
                   FillRowSql)
        .run(changed);
    BatchStatement(db,
                   QStringLiteral("insert into NowDepot(Fincode,DepotNo,FSL,FJE,FDJ) select * from unnest(cast(? as text[]), "
                                  "cast(? as text[]), cast(? as numeric[]), cast(? as numeric[]), cast(? as numeric[]))"),
                   NewRowSql)
        .run(created);
}

void writeGoodsCosts(QSqlDatabase db, const QList<QVariantList> &costs)
{
    BatchStatement(db,
                   QStringLiteral("update Goods set isFlag=1, FJQJ=v.c from unnest(cast(? as numeric[]), cast(? as text[])) "
                                  "as v(c, code) where Goods.FIncode=v.code"),
                   GoodsCostSql)
        .run(costs);
}

QVariant bound(const Decimal &value)
{
    return QVariant::fromValue(value);
}

// A row as postAll works on it: as locked or read, then as each line leaves it.
struct PendingRow
{
    StockRow row;
    bool empty = false; // created empty or not there at all: its first line makes it
    bool exists = true; // false: not there yet, inserted at the end
};

void writePendingRows(QSqlDatabase db, const QHash<StockKey, PendingRow> &rows, const QList<StockKey> &order)
{
    QList<QVariantList> changed, created;
    for (const StockKey &key : order) {
        const PendingRow &pending = rows[key];
        const StockRow &row = pending.row;
        if (pending.exists)
            changed.append({bound(row.quantity), bound(row.value), bound(row.unitCost), row.id});
        else
            created.append({key.goodsCode, key.warehouse, bound(row.quantity), bound(row.value), bound(row.unitCost)});
    }
    writeStockRows(db, changed, created);
}

} // namespace

QVariantList StockPosting::journalRow(const StockLine &line)
{
    const Movement m = movementOf(line);
    return {journalTime(), line.goodsCode, bound(m.quantityChange()), bound(m.journalAmount()), journalKind(line.move),
            line.warehouse, m_options.operatorName};
}

void StockPosting::writeJournalFirst(const QList<StockLine> &lines)
{
    if (!TransactionGuard::isActive(m_db))
        throw std::logic_error("stock posting runs only inside the caller's transaction");
    QList<QVariantList> rows;
    for (const StockLine &line : lines)
        rows << journalRow(line);
    writeJournalRows(m_db, rows);
    m_journalWritten = true;
}

void StockPosting::postAll(const QList<StockLine> &lines)
{
    lockInOrder(lines);
    const auto pendingRow = [this](const StockLine &line) -> PendingRow {
        if (const std::optional<StockRow> row = takeRow(m_lockedRows, *m_statements, line))
            return {*row, m_createdEmpty.remove({line.goodsCode, line.warehouse}), true};
        return {{QVariant(), {}, {}, {}, m_statements->goodsExists(line)}, true, false};
    };
    QHash<StockKey, PendingRow> rows;
    QList<StockKey> rowOrder;
    QHash<QString, Decimal> costs;
    QStringList costOrder;
    QList<QVariantList> journal;
    for (const StockLine &line : lines) {
        const StockKey key{line.goodsCode, line.warehouse};
        auto found = rows.find(key);
        if (found == rows.end()) {
            found = rows.insert(key, pendingRow(line));
            rowOrder << key;
        }
        PendingRow &pending = *found;
        if (!pending.row.goodsKnown)
            refuseUnknownGoods(line);
        const Movement m = movementOf(line);
        const NewStock next = pending.empty ? firstStock(m, m_options.saleCreatesRowAtPrice) : nextStock(pending.row, m);
        if (m_options.refuseNegativeStock && next.quantity.isNegative())
            refuseNegative(line);
        pending.row.quantity = next.quantity;
        pending.row.value = next.value;
        pending.row.unitCost = next.unitCost;
        pending.empty = false;
        if (m.group == Group::Receipt) {
            if (!costs.contains(line.goodsCode))
                costOrder << line.goodsCode;
            costs.insert(line.goodsCode, next.unitCost);
        }
        if (!m_journalWritten)
            journal << journalRow(line);
    }

    writePendingRows(m_db, rows, rowOrder);
    QList<QVariantList> goodsCosts;
    for (const QString &code : std::as_const(costOrder))
        goodsCosts.append({bound(costs.value(code)), code});
    writeGoodsCosts(m_db, goodsCosts);
    writeJournalRows(m_db, journal);
}

void StockPosting::post(const StockLine &line)
{
    if (!TransactionGuard::isActive(m_db))
        throw std::logic_error("stock posting runs only inside the caller's transaction");
    const Movement m = movementOf(line);
    const auto refuseIfNegative = [&](const NewStock &stock) {
        if (m_options.refuseNegativeStock && stock.quantity.isNegative())
            refuseNegative(line);
    };

    const auto afterRow = [&](const NewStock &stock) {
        if (m.group == Group::Receipt)
            m_statements->writeGoodsCost(line, stock.unitCost);
        if (!m_journalWritten)
            m_statements->writeJournal(journalRow(line));
    };

    std::optional<StockRow> row = takeRow(m_lockedRows, *m_statements, line);
    if (row && m_createdEmpty.remove({line.goodsCode, line.warehouse})) {
        // Created empty by lockInOrder: the line fills it as it would have created it.
        if (!row->goodsKnown)
            refuseUnknownGoods(line);
        const NewStock first = firstStock(m, m_options.saleCreatesRowAtPrice);
        refuseIfNegative(first);
        m_statements->fillRow(*row, first);
        afterRow(first);
        return;
    }
    if (!row) {
        m_statements->requireGoods(line);
        const NewStock first = firstStock(m, m_options.saleCreatesRowAtPrice);
        refuseIfNegative(first);
        if (m_statements->createRow(line, first)) {
            afterRow(first);
            return;
        }
        // Another workstation created the row since it was read: post into that row.
        row = m_statements->lockRow(line);
        if (!row)
            throw DbError(QStringLiteral("the stock row of %1 in %2 vanished").arg(line.goodsCode, line.warehouse));
    }
    if (!row->goodsKnown)
        refuseUnknownGoods(line);
    const NewStock next = nextStock(*row, m);
    refuseIfNegative(next);
    m_statements->writeRow(*row, next, m);
    afterRow(next);
}

QDateTime StockPosting::journalTime()
{
    if (!m_options.journalTime)
        m_options.journalTime = serverNow(m_db);
    return *m_options.journalTime;
}
