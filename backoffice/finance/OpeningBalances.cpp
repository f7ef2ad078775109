/*
 * Enters opening figures while the accounts are not yet opened: stock per goods and warehouse, and
 * the receivable or payable ledger rows per unit. Each write parses and checks its input first. It
 * then opens a TransactionGuard, takes the lock the account opening also takes, and refuses if the
 * accounts are already opened. Only then does it write, committing at the end; a PostingRefused
 * thrown on the way leaves before the commit. Stock entry keeps NowDepot and the journal JXCMX in
 * step, so the journal's rows add up to the stored quantity. stockQuery and ledgerQuery build the
 * filtered lists the entry pages show.
 */
#include "OpeningBalances.h"

#include "common/db/DataSet.h"
#include "common/db/DocNumbering.h"
#include "common/db/ServerClock.h"
#include "common/db/Sql.h"
#include "common/db/SqlDates.h"
#include "common/db/SqlDialect.h"
#include "common/db/TransactionGuard.h"
#include "common/posting/InUseMarks.h"
#include "common/posting/PostingRefused.h"

#include <QSqlQuery>

namespace OpeningBalances {

namespace {

// The goods that hold stock: in use, of a category under the stock root "01".
const QString StockGoods = QStringLiteral("g.isTY<>1 and substr(g.FLeiBie,1,2)='01'");
// What the columns keep: amounts and quantities numeric(18,4) hold all of Decimal's range, unit
// costs numeric(18,6) less.
const Decimal AmountLimit = Decimal::fromUnits(Decimal::MaxUnits);
// numeric(18,6) leaves 12 integer digits, so a unit cost is at most 999,999,999,999.
const Decimal CostLimit = Decimal(std::int64_t(999'999'999'999));

// Opening the accounts takes the same lock (PostgreSQL), so an entry and the opening of the
// accounts never overlap: whichever comes second sees the other's outcome.
void refuseOnceOpened(QSqlDatabase db)
{
    // The lock is taken before the flag is read. Read without the lock, an entry could see "not
    // opened" while the accounts are being opened.
    SqlDialect::of(db).lockForTransaction(db, QStringLiteral("CorvaneSoft"));
    if (accountsOpened(db))
        throw PostingRefused(AccountsOpenedMessage);
}

Decimal parseNumber(const QString &text, int places, const Decimal &limit, const QString &name)
{
    const QString trimmed = text.trimmed();
    // A blank field gives a default Decimal rather than a refusal.
    if (trimmed.isEmpty())
        return Decimal();
    const std::optional<Decimal> value = Decimal::parse(trimmed, places);
    // Unparsable text, or a value beyond ±limit, is refused with the field's name: "abc" as a
    // quantity gives "库存数量必须是有效的数字！".
    if (!value || *value > limit || *value < -limit)
        throw PostingRefused(name + QStringLiteral("必须是有效的数字！"));
    return *value;
}

Decimal nonNegative(const Decimal &value, const QString &name)
{
    if (value.isNegative())
        throw PostingRefused(name + QStringLiteral("不能为负数！"));
    return value;
}

Decimal amountOf(const Decimal &quantity, const Decimal &cost)
{
    try {
        const Decimal amount = Decimal::amountOf(quantity, cost);
        // A product beyond the column range becomes the same DecimalOverflow that
        // Decimal::amountOf throws, so both cases reach the user as one message.
        if (amount > AmountLimit || amount < -AmountLimit)
            throw DecimalOverflow();
        return amount;
    } catch (const DecimalOverflow &) {
        throw PostingRefused(QStringLiteral("金额超出范围！"));
    }
}

} // namespace

const LedgerInfo &ledgerInfo(Ledger ledger)
{
    static const LedgerInfo receivable{QStringLiteral("ShouKuan"), QStringLiteral("FClientNO"),
                                       QStringLiteral("ClientMsg"), QStringLiteral("dwType='客户' or isQT=1"),
                                       QStringLiteral("应收"), QStringLiteral("YS")};
    static const LedgerInfo payable{QStringLiteral("FuKuan"), QStringLiteral("FProviderNO"),
                                    QStringLiteral("ProviderMsg"), QStringLiteral("dwType='供应商' or isQT=1"),
                                    QStringLiteral("应付"), QStringLiteral("YF")};
    // Every ledger other than Receivable gets the payable layout.
    return ledger == Ledger::Receivable ? receivable : payable;
}

bool accountsOpened(QSqlDatabase db)
{
    const QVariant flag = Sql::scalar(db, QStringLiteral("select isKaiZhang from CorvaneSoft order by id limit 1"));
    // Only a flag whose display text is exactly "1" counts as opened.
    return DataSet::displayText(flag, true) == QLatin1String("1");
}

Decimal parseCost(const QString &text)
{
    const QString name = QStringLiteral("成本单价");
    // A cost keeps Decimal::Scale places and is bounded by CostLimit; a quantity keeps
    // AmountPlaces and is bounded by AmountLimit. Negatives of either are refused.
    return nonNegative(parseNumber(text, Decimal::Scale, CostLimit, name), name);
}

Decimal parseQuantity(const QString &text)
{
    const QString name = QStringLiteral("库存数量");
    return nonNegative(parseNumber(text, Decimal::AmountPlaces, AmountLimit, name), name);
}

void saveStock(QSqlDatabase db, const StockEntry &entry, const QString &operatorName)
{
    // All parsing happens before the transaction, so bad input is refused without taking the lock.
    const Decimal cost = parseCost(entry.cost);
    const Decimal quantity = parseQuantity(entry.quantity);
    const Decimal value = amountOf(quantity, cost);
    const QString goods = entry.goodsCode.trimmed();
    const QString warehouse = entry.warehouse.trimmed();

    TransactionGuard tx(db);
    refuseOnceOpened(db);
    const QString lock = SqlDialect::of(db).rowLockSuffix();
    // The goods row is locked with the dialect's row-lock suffix; the warehouse is only checked
    // for existence.
    if (Sql::scalar(db, QStringLiteral("select FIncode from Goods where FIncode=?") + lock, {goods}).isNull())
        throw PostingRefused(QStringLiteral("商品“%1”不存在！").arg(goods));
    if (Sql::scalar(db, QStringLiteral("select FNo from DepotMsg where FNo=?"), {warehouse}).isNull())
        throw PostingRefused(QStringLiteral("仓库“%1”不存在！").arg(warehouse));
    const QVariantList key{goods, warehouse};
    // A missing stock row is created with zeros, so the NowDepot update below always has a row to
    // change.
    if (Sql::scalar(db, QStringLiteral("select id from NowDepot where Fincode=? and DepotNo=?") + lock, key).isNull())
        Sql::exec(db, QStringLiteral("insert into NowDepot(Fincode,DepotNo,FSL,FJE,FDJ) values(?,?,0,0,0)"), key);

    // The journal keeps adding up to the stock: the opening row holds what the other rows leave.
    const Decimal others = Decimal::fromVariant(Sql::scalar(
        db, QStringLiteral("select sum(FSL) from JXCMX where Fincode=? and FDepotNo=? and FLB<>'期初'"), key));
    // With 100 entered and 30 in the other journal rows, the opening row holds 70. When the other
    // rows exceed the entry, the opening row goes negative.
    const Decimal opening = quantity - others;
    const Decimal openingValue = amountOf(opening, cost);

    // NowDepot takes the entered figures, with value = quantity × cost, while the journal's
    // opening row takes only the difference.
    Sql::exec(db, QStringLiteral("update NowDepot set FSL=?,FDJ=?,FJE=? where Fincode=? and DepotNo=?"),
              {QVariant::fromValue(quantity), QVariant::fromValue(cost), QVariant::fromValue(value), goods, warehouse});
    // An existing opening row is updated; only when none changed is one inserted, stamped with the
    // server's time.
    if (Sql::execAffected(db, QStringLiteral("update JXCMX set FSL=?,FJE=?,UserName=? "
                                             "where Fincode=? and FDepotNo=? and FLB='期初'"),
                          {QVariant::fromValue(opening), QVariant::fromValue(openingValue), operatorName, goods, warehouse})
        == 0)
        Sql::exec(db, QStringLiteral("insert into JXCMX(FDate,Fincode,FSL,FJE,FLB,FDepotNo,UserName) "
                                     "values(?,?,?,?,'期初',?,?)"),
                  {SqlDates::dateTimeText(serverNow(db)), goods, QVariant::fromValue(opening),
                   QVariant::fromValue(openingValue), warehouse, operatorName});
    // The goods' FJQJ takes the entered cost.
    Sql::exec(db, QStringLiteral("update Goods set FJQJ=? where FIncode=?"), {QVariant::fromValue(cost), goods});
    tx.commit();
}

// Returns the number of NowDepot rows added, that is, the stock goods that had no row in this
// warehouse.
int generateStock(QSqlDatabase db, const QString &warehouse, const QString &operatorName)
{
    const QString depot = warehouse.trimmed();
    TransactionGuard tx(db);
    refuseOnceOpened(db);
    if (Sql::scalar(db, QStringLiteral("select FNo from DepotMsg where FNo=?"), {depot}).isNull())
        throw PostingRefused(QStringLiteral("仓库“%1”不存在！").arg(depot));
    const SqlDialect dialect = SqlDialect::of(db);
    // Goods before stock rows, in the order every posting takes them.
    // Counted on the server: the codes need not travel to be locked.
    if (dialect.isPostgres())
        Sql::exec(db, QStringLiteral("select count(*) from (select g.FIncode from Goods g where ") + StockGoods
                          + QStringLiteral(" order by g.FIncode collate \"C\" for update) locked"));

    const QString noStockRow =
        QStringLiteral(" and not exists (select 1 from NowDepot n where n.Fincode=g.FIncode and n.DepotNo=?)");
    // The order of these three statements matters: each one filters on goods with no NowDepot row
    // yet. Inserting the NowDepot rows first would leave the goods flag update and the journal
    // insert with nothing to match.
    Sql::exec(db, QStringLiteral("update Goods set isFlag=1 where isFlag<>1 and isTY<>1 and substr(FLeiBie,1,2)='01' "
                                 "and not exists (select 1 from NowDepot n where n.Fincode=Goods.FIncode and n.DepotNo=?)"),
              {depot});
    // The parameters, in order: date, warehouse, operator, then the warehouse for the stock-row
    // test and again for the opening-row test. Goods that already have an opening journal row get
    // no second one.
    Sql::exec(db, QStringLiteral("insert into JXCMX(FDate,Fincode,FSL,FJE,FLB,FDepotNo,UserName) "
                                 "select ?, g.FIncode, 0, 0, '期初', ?, ? from Goods g where ")
                      + StockGoods + noStockRow
                      + QStringLiteral(" and not exists (select 1 from JXCMX j where j.Fincode=g.FIncode "
                                       "and j.FDepotNo=? and j.FLB='期初') order by g.FIncode"),
              {SqlDates::dateTimeText(serverNow(db)), depot, operatorName, depot, depot});
    const int added = Sql::execAffected(db, QStringLiteral("insert into NowDepot(Fincode,DepotNo,FSL,FJE,FDJ) "
                                                           "select g.FIncode, ?, 0, 0, 0 from Goods g where ")
                                                + StockGoods + noStockRow + QStringLiteral(" order by g.FIncode"),
                                        {depot, depot});
    markInUse(db, QStringLiteral("DepotMsg"), QStringLiteral("FNo"), depot);
    tx.commit();
    return added;
}

int generateLedger(QSqlDatabase db, Ledger ledger, const QString &unit, const QString &operatorName,
                   const QString &posId, const QString &period)
{
    const LedgerInfo &info = ledgerInfo(ledger);
    TransactionGuard tx(db);
    refuseOnceOpened(db);
    // Units that pass the ledger's filter and have no row at all in the ledger table, in any
    // period.
    QString sql = QStringLiteral("select u.FNo from %1 u where (%2) and not exists (select 1 from %3 l where l.%4=u.FNo)")
                      .arg(info.unitTable, info.unitFilter, info.table, info.partnerColumn);
    QVariantList params;
    // A blank unit generates rows for every such unit; otherwise only for that one.
    if (!unit.trimmed().isEmpty()) {
        sql += QStringLiteral(" and u.FNo=?");
        params << unit.trimmed();
    }
    QStringList units;
    QSqlQuery found = Sql::exec(db, sql + QStringLiteral(" order by u.FNo"), params);
    while (found.next())
        units << found.value(0).toString();

    const QString date = SqlDates::dateText(serverNow(db).date());
    const QString insert = QStringLiteral("insert into %1(QiJian,FDate,FGroup,FDanZi,FDH,%2,FJE,FCZY,isFlag) "
                                          "values(?,?,?,?,?,?,0,?,1)")
                               .arg(info.table, info.partnerColumn);
    for (const QString &number : std::as_const(units)) {
        // Each unit draws its own document number inside the transaction, so the numbers are taken
        // together with the rows that use them.
        const QString dh = DocNumbering::next(db, info.table, QStringLiteral("FDH"), info.prefix, posId, period);
        Sql::exec(db, insert, {OpeningPeriod, date, info.group, OpeningSlip, dh, number, operatorName});
        markInUse(db, QStringLiteral("ClientMsg"), QStringLiteral("FNo"), number);
    }
    tx.commit();
    // The count of ledger rows inserted, one per unit found.
    return int(units.size());
}

void saveLedger(QSqlDatabase db, Ledger ledger, qint64 id, const QString &amount, const QString &memo,
                const QString &operatorName)
{
    const LedgerInfo &info = ledgerInfo(ledger);
    const QString name = ledger == Ledger::Receivable ? QStringLiteral("应收金额") : QStringLiteral("应付金额");
    const Decimal value = parseNumber(amount, Decimal::AmountPlaces, AmountLimit, name);
    TransactionGuard tx(db);
    refuseOnceOpened(db);
    // The update only matches a row of the opening period and opening slip, so any other id
    // changes nothing and is refused.
    const int changed = Sql::execAffected(
        db, QStringLiteral("update %1 set FJE=?,FMemo=?,FCZY=? where id=? and QiJian=? and FDanZi=?").arg(info.table),
        {QVariant::fromValue(value), memo, operatorName, id, OpeningPeriod, OpeningSlip});
    if (changed == 0)
        throw PostingRefused(QStringLiteral("这条记录不是期初") + info.group + QStringLiteral("账，不能在这里修改！"));
    tx.commit();
}

ListQuery stockQuery(const SqlDialect &dialect, const QString &warehouse, const QString &keyword)
{
    ListQuery query;
    query.select = QStringLiteral("select * from NowDepot_V");
    query.conditions << QStringLiteral("FDepotNo=:warehouse");
    query.bind(QStringLiteral("warehouse"), warehouse.trimmed());
    // An empty keyword adds no filter. The keyword is not trimmed, so a lone space still searches
    // the four columns.
    if (!keyword.isEmpty())
        query.conditions << containsAny(dialect, query,
                                        {QStringLiteral("FIncode"), QStringLiteral("FjName"), QStringLiteral("FName"),
                                         QStringLiteral("FGuGe")},
                                        keyword, QStringLiteral("keyword"));
    query.orderBy = QStringLiteral("FIncode");
    return query;
}

ListQuery ledgerQuery(Ledger ledger, const QString &unit)
{
    const LedgerInfo &info = ledgerInfo(ledger);
    ListQuery query;
    query.select = QStringLiteral("select * from ") + info.table;
    // Only rows of the opening period and opening slip are listed, ordered by id, which is
    // insertion order.
    query.conditions << QStringLiteral("QiJian=:period") << QStringLiteral("FDanZi=:slip");
    query.bind(QStringLiteral("period"), OpeningPeriod);
    query.bind(QStringLiteral("slip"), OpeningSlip);
    if (!unit.trimmed().isEmpty()) {
        query.conditions << info.partnerColumn + QStringLiteral("=:unit");
        query.bind(QStringLiteral("unit"), unit.trimmed());
    }
    query.orderBy = QStringLiteral("id");
    return query;
}

} // namespace OpeningBalances
