/*
 * Builds a throwaway PostgreSQL store for the soak, checks what the processes left in it, and
 * drops it. create names a database after this process, sets up an office folder and one folder
 * per till through Setup, and connects the way the office program does. It then adds master rows,
 * recharges the cards, receives the opening stock, saves the settings and vacuums, in that order,
 * since recharges and receipts refer to the cards and goods inserted just before. check compares
 * the database with its own journals and with the Expected the caller passes in, and returns one
 * text per fault. Every server-level statement, such as a drop, goes through a short-lived admin
 * connection to the postgres database, and serverOf reads the server's host and port from the
 * environment.
 */
#include "TillSoakStore.h"

#include "TillSoakPlan.h"

#include "backoffice/cards/RechargeAudit.h"
#include "backoffice/documents/DocumentAudit.h"
#include "backoffice/documents/DocumentEntry.h"
#include "backoffice/documents/PurchaseRules.h"
#include "common/db/DataSet.h"
#include "common/db/DbError.h"
#include "common/db/Sql.h"
#include "common/db/SqlDates.h"
#include "common/db/StoreConnection.h"
#include "common/db/SystemIni.h"
#include "common/db/TransactionGuard.h"
#include "common/settings/Settings.h"
#include "common/text/PasswordHash.h"
#include "pos/core/WorkstationRows.h"
#include "tools/setup/Setup.h"

#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QSqlQuery>
#include <QUuid>

namespace TillSoakStore {

namespace {

// Used only inside runOnServer, which opens and removes it on each call, so it never meets the
// store's own "soak" connection.
const QString AdminConnection = QStringLiteral("soak_admin");

// Documents and recharges are stamped with the period of today's date as SqlDates gives it.
QString period()
{
    return SqlDates::period(QDate::currentDate());
}

// Returns false without writing error when no server is configured; serverSilence turns that case
// into "no server named". Errors thrown by the statement become the error text. removeDatabase
// runs whether or not the open succeeded, so the next call can reuse the name.
bool runOnServer(const QString &statement, QString *error)
{
    const std::optional<ConnectionParts> server = serverOf(QStringLiteral("postgres"));
    if (!server)
        return false;
    bool ok = StoreConnection::open(AdminConnection, *server, QString(), error);
    if (ok) {
        try {
            Sql::run(QSqlDatabase::database(AdminConnection, false), statement);
        } catch (const std::exception &e) {
            if (error)
                *error = QString::fromUtf8(e.what());
            ok = false;
        }
        // The handle is a temporary, so none is still held when removeDatabase follows.
        QSqlDatabase::database(AdminConnection, false).close();
    }
    QSqlDatabase::removeDatabase(AdminConnection);
    return ok;
}

QString newSecret()
{
    // A fresh random UUID each call, so every run's passwords differ.
    return QUuid::createUuid().toString(QUuid::WithoutBraces);
}

// One program folder set up as vantory-setup and tillrex-setup set up a workstation.
std::optional<QString> setUpWorkstation(Store &store, const QString &dir, const QString &posId, const QString &adminPassword)
{
    // mkpath also returns true when the folder already exists.
    if (!QDir().mkpath(dir))
        return QStringLiteral("cannot make ") + dir;
    Setup::Request request;
    request.programDir = dir;
    request.parts = store.parts;
    request.posId = posId;
    // Setup receives the password as a callable that returns the captured copy.
    request.adminPassword = [adminPassword] { return adminPassword; };
    const Setup::Outcome outcome = Setup::run(request);
    if (!outcome.ok)
        return QStringLiteral("setup of workstation %1: %2").arg(posId, outcome.message);
    return std::nullopt;
}

// Commit is reached only after every insert has run; an insert that throws skips it and the
// exception goes up to create.
void addMasterRows(QSqlDatabase db, const Store &store, int tills)
{
    using namespace TillSoakPlan;
    TransactionGuard tx(db);
    // One provider and one client, whose numbers the purchase receipt and the back office use.
    Sql::exec(db,
              "insert into ClientMsg(FNo,FName,JName,dwType,isQT) "
              "values(?,'供货商甲','GHS','供应商',0),(?,'客户乙','KH','客户',0)",
              {Provider, Client});
    Sql::exec(db, "insert into PerMsg(FNo,FName,JName) values(?,?,'LS')", {Manager, OfficeClerk});
    // One cashier per till, each with the same password hashed from store.cashierPassword, so
    // every till can log in with the one value.
    for (int t = 0; t < tills; ++t)
        Sql::exec(db,
                  "insert into PerMsg(FNo,FName,JName,GongZuo,PassWord,M_QuanXian,D_QuanXian) "
                  "values(?,?,'SY','系统操作员',?,?,'完全权限')",
                  {cashierNo(t), cashierName(t), text::hashPassword(store.cashierPassword), QStringLiteral("'前台:前台登陆'")});
    // One statement serves stock and service goods; they differ in code, name and category, 0101
    // or 0201. Both take priceOf(i), so goods 3 and service 3 have the same price.
    const QString goods = QStringLiteral("insert into Goods(FIncode,FName,FjName,FLeiBie,FJQJ,FLSJ,FisZK,FZKValue,FEditPrc,isTY) "
                                         "values(?,?,'SP',?,2,?,'启用',100,'禁用',0)");
    for (int i = 0; i < StockGoods; ++i)
        Sql::exec(db, goods, {goodsCode(i), QStringLiteral("商品%1").arg(i), QStringLiteral("0101"), priceOf(i).toString()});
    for (int i = 0; i < ServiceGoods; ++i)
        Sql::exec(db, goods, {serviceCode(i), QStringLiteral("服务%1").arg(i), QStringLiteral("0201"), priceOf(i).toString()});
    Sql::exec(db, "insert into ICCardType(FTypeNo,FTypeName,FZK) values(?,'会员',95)", {CardType});
    // Cards start at zero stored value and zero points; stored value arrives only through
    // rechargeCards.
    for (int i = 0; i < Cards; ++i)
        Sql::exec(db, "insert into ICCardMsg(CardNo,CardNNo,CardTypeNo,CardStat,HY_Name,isCZ,isJF,isZK,isJC,CZ_JinE,JF_FenShu) "
                      "values(?,?,?,'启用',?,'启用','启用','启用','禁用',0,0)",
                  {cardNo(i), QStringLiteral("N%1").arg(i), CardType, QStringLiteral("会员%1").arg(i)});
    tx.commit();
}

// The cards' stored value comes as a shop's does: recharge documents audited by the back office.
std::optional<QString> rechargeCards(QSqlDatabase db)
{
    using namespace TillSoakPlan;
    const CardContext context{period(), OfficeClerk, OfficePosId};
    for (int i = 0; i < Cards; ++i) {
        // Number padded to five digits: card 7 gives "CZ-" then OfficePosId then "-00007".
        const QString number = QStringLiteral("CZ-%1-%2").arg(OfficePosId).arg(i, 5, 10, QLatin1Char('0'));
        // Inserted with isFlag 0; the audit that follows is what credits the card. Charged and
        // received amounts are the same.
        Sql::exec(db, "insert into ICChuZhi(QiJian,DH,FDate,FCardNo,FCZ_JinE,FSS_JinE,FType,FCZY,isFlag) values(?,?,?,?,?,?,'后台储值',?,0)",
                  {context.period, number, SqlDates::dateText(QDate::currentDate()), cardNo(i), rechargeOf(i).toString(),
                   rechargeOf(i).toString(), OfficeClerk});
        // Each recharge is audited right after its insert; the first that is not audited ends the
        // loop with an error.
        if (auditRecharge(db, context, number) != CardAuditResult::Audited)
            return QStringLiteral("the recharge of card %1 was not audited").arg(cardNo(i));
    }
    return std::nullopt;
}

// Handed to DocumentEntry as a callable and also called for the audit, so both see the same
// period, clerk and workstation.
DocumentContext officeContext()
{
    return {period(), TillSoakPlan::OfficeClerk, TillSoakPlan::OfficePosId};
}

// The opening stock: one purchase receipt of every stock goods, audited.
std::optional<QString> receiveOpeningStock(QSqlDatabase db, Store &store)
{
    using namespace TillSoakPlan;
    DocumentEntry entry(db, documentKind(DocPage::Purchase), &officeContext);
    // reset before startNew, then the header can take values.
    entry.reset();
    entry.startNew();
    // Every field the purchase kind lists as required is given the warehouse number.
    for (const RequiredField &f : entry.kind().required)
        entry.header().setValue(f.column, Warehouse);
    entry.header().setValue(QStringLiteral("FProvider"), Provider);
    for (int i = 0; i < StockGoods; ++i) {
        // Each line receives OpeningStock of the goods at a unit price of 2.
        const LineInput line{goodsCode(i), {{QStringLiteral("FSL"), OpeningStock.toString()}, {QStringLiteral("FDJ"), QStringLiteral("2")}}};
        if (!entry.appendLine(line))
            return QStringLiteral("the opening receipt refused goods ") + goodsCode(i);
        // Recorded so check can add the processes' moves to it.
        store.openingStock[goodsCode(i)] = OpeningStock;
    }
    // The header totals are recalculated from the sum of the lines' FJE before the header is
    // posted.
    PurchaseRules::recalculate(entry.header(), entry.lines().sum(QStringLiteral("FJE")));
    if (!entry.header().post())
        return QStringLiteral("the opening receipt's header was refused");
    // The audit runs only after the header has posted; a refusal at either step returns its own
    // message.
    if (DocumentAudit(entry, officeContext(), {true, QStringLiteral("不需确认")}).run() != DocumentAudit::Result::Audited)
        return QStringLiteral("the opening receipt was not audited");
    return std::nullopt;
}

// As the settings window saves them: member discounts, points on purchases, stored-value tender.
void chooseSettings(QSqlDatabase db, const Store &store)
{
    // The settings are loaded from the database and the office's System.ini before being changed,
    // so saving keeps every other setting as it was.
    SystemIni ini(store.officeDir);
    ini.load();
    Settings settings;
    settings.loadItemLists(db);
    settings.load(db, ini);
    settings.setText(QStringLiteral("ZK_ZKGuZe"), QStringLiteral("会员折扣优先"));
    settings.setText(QStringLiteral("JF_GuiZe"), QStringLiteral("自动计算"));
    settings.setText(QStringLiteral("JF_GongShi"), QStringLiteral("0.1"));
    settings.setText(QStringLiteral("JF_FangShi"), QStringLiteral("取整"));
    settings.setText(QStringLiteral("SK_CZ"), QStringLiteral("启用"));
    // A failed save throws; create catches it and returns its text.
    if (settings.save(db, ini) == Settings::SaveResult::Failed)
        throw std::runtime_error("the settings were not saved");
}

Decimal decimalOf(const QVariant &value)
{
    return Decimal::fromVariant(value);
}

} // namespace

// Both variables must be set and the port positive; otherwise no server is known. Host "db" and
// port 5432 give the address "db:5432".
std::optional<ConnectionParts> serverOf(const QString &database)
{
    const QString host = qEnvironmentVariable("VANTORY_TEST_PG_HOST");
    const int port = qEnvironmentVariableIntValue("VANTORY_TEST_PG_PORT");
    if (host.isEmpty() || port <= 0)
        return std::nullopt;
    return ConnectionParts{host + u':' + QString::number(port), QStringLiteral("postgres"), QStringLiteral("unused"), database};
}

// Probes with "select 1"; nullopt means the server answered.
std::optional<QString> serverSilence()
{
    QString error;
    if (runOnServer(QStringLiteral("select 1"), &error))
        return std::nullopt;
    return error.isEmpty() ? QStringLiteral("no server named") : error;
}

std::optional<QString> create(Store &store, int tills)
{
    if (!store.root.isValid())
        return QStringLiteral("no temporary folder");
    // Named after the process id, e.g. pid 4242 gives vantory_soak_4242, so soaks running at once
    // on one server use separate databases.
    const QString database = QStringLiteral("vantory_soak_%1").arg(QCoreApplication::applicationPid());
    store.parts = *serverOf(database);
    // Clears a database left from an earlier run with the same pid; a failure here is ignored.
    runOnServer(QStringLiteral("drop database if exists %1 with (force)").arg(database), nullptr);
    // Hashing at the cost of a real login would only slow the setting up; the tills verify what is stored.
    text::setPasswordHashCostForTests(true);
    store.cashierPassword = newSecret();
    const QString adminPassword = newSecret();
    store.officeDir = store.root.filePath(QStringLiteral("office"));
    if (auto failed = setUpWorkstation(store, store.officeDir, TillSoakPlan::OfficePosId, adminPassword))
        return failed;
    for (int t = 0; t < tills; ++t) {
        // Till folders are till1 to tillN under the temporary root, each set up with its till's
        // workstation number.
        store.tillDirs << store.root.filePath(QStringLiteral("till%1").arg(t + 1));
        if (auto failed = setUpWorkstation(store, store.tillDirs.last(), TillSoakPlan::posId(t), adminPassword))
            return failed;
    }
    store.connection = QStringLiteral("soak");
    // Connects through the office folder's settings, as a program would.
    const StoreConnection::Result connected = StoreConnection::connectDatabase(store.connection, store.officeDir);
    if (!connected.ok)
        return QStringLiteral("cannot connect: ") + connected.messages.join(u' ');
    QSqlDatabase db = QSqlDatabase::database(store.connection, false);
    try {
        // The tills' workstation rows are made before any master row is inserted.
        for (int t = 0; t < tills; ++t)
            WorkstationRows::ensure(db, TillSoakPlan::posId(t));
        addMasterRows(db, store, tills);
        if (auto failed = rechargeCards(db))
            return failed;
        if (auto failed = receiveOpeningStock(db, store))
            return failed;
        chooseSettings(db, store);
        // Refreshes the planner's statistics after the bulk inserts, before the processes start.
        Sql::run(db, QStringLiteral("vacuum analyze"));
    } catch (const std::exception &e) {
        return QString::fromUtf8(e.what());
    }
    return std::nullopt;
}

// Also works after a create that stopped midway: the connection is closed only if it was named,
// and the drop ignores a missing database.
void drop(Store &store)
{
    if (!store.connection.isEmpty()) {
        QSqlDatabase::database(store.connection, false).close();
        QSqlDatabase::removeDatabase(store.connection);
    }
    runOnServer(QStringLiteral("drop database if exists %1 with (force)").arg(store.parts.database), nullptr);
}

// Each rule that fails adds a line to the returned list.
QStringList check(QSqlDatabase db, const Store &store, const Expected &expected)
{
    QStringList faults;

    // The stock of every goods and warehouse is what its journal says.
    QSqlQuery q = Sql::exec(db, "select n.Fincode, n.DepotNo, n.FSL, coalesce(j.moved,0) from NowDepot n left join "
                                "(select Fincode, FDepotNo, sum(FSL) moved from JXCMX group by Fincode, FDepotNo) j "
                                "on j.Fincode=n.Fincode and j.FDepotNo=n.DepotNo order by n.Fincode, n.DepotNo");
    // Only the soak warehouse's rows are kept, keyed by goods code, for the comparison with the
    // expected stock.
    QMap<QString, Decimal> stock;
    while (q.next()) {
        const Decimal held = decimalOf(q.value(2));
        const Decimal journal = decimalOf(q.value(3));
        if (q.value(1).toString() == TillSoakPlan::Warehouse)
            stock[q.value(0).toString()] = held;
        // Every warehouse row, not only the soak's, must match the sum of its journal.
        if (held != journal)
            faults << QStringLiteral("stock of %1 in %2 is %3, its journal says %4")
                          .arg(q.value(0).toString(), q.value(1).toString(), held.toString(), journal.toString());
    }
    // Journal rows whose goods and warehouse have no stock row at all.
    q = Sql::exec(db, "select j.Fincode, j.FDepotNo, sum(j.FSL) from JXCMX j where not exists "
                      "(select 1 from NowDepot n where n.Fincode=j.Fincode and n.DepotNo=j.FDepotNo) group by j.Fincode, j.FDepotNo");
    while (q.next())
        faults << QStringLiteral("journal of %1 in %2 moves %3 with no stock row")
                      .arg(q.value(0).toString(), q.value(1).toString(), decimalOf(q.value(2)).toString());

    // No update lost: the stock is the opening stock and everything sold and received since.
    for (auto it = store.openingStock.cbegin(); it != store.openingStock.cend(); ++it) {
        // Opening stock plus the net moves the processes reported: an opening 100 with moves of
        // -37 wants 63.
        const Decimal wanted = it.value() + expected.stockMoved.value(it.key());
        if (stock.value(it.key()) != wanted)
            faults << QStringLiteral("stock of %1 is %2 where the processes moved it to %3")
                          .arg(it.key(), stock.value(it.key()).toString(), wanted.toString());
    }
    for (auto it = expected.soldByCashier.cbegin(); it != expected.soldByCashier.cend(); ++it) {
        // Sales are journaled as negative quantities, so the sum is negated: -12 in the journal
        // means 12 sold.
        const Decimal journal = -decimalOf(Sql::scalar(db, "select coalesce(sum(FSL),0) from JXCMX where UserName=?", {it.key()}));
        if (journal != it.value())
            faults << QStringLiteral("%1 settled %2 of stock goods, the journal says %3").arg(it.key(), it.value().toString(), journal.toString());
    }

    // Every card holds what its movements add up to, never below zero, and the tills' stored-value
    // tenders are its sales movements.
    q = Sql::exec(db, "select c.CardNo, c.CZ_JinE, c.JF_FenShu, "
                      "(select coalesce(sum(FCZ_JinE),0) from ICChuZhi m where m.FCardNo=c.CardNo and m.isFlag=1), "
                      "(select coalesce(sum(FJiFen),0) from ICJiFen m where m.FCardNo=c.CardNo and m.isFlag=1), "
                      "(select coalesce(sum(FCZ_JinE),0) from ICChuZhi m where m.FCardNo=c.CardNo and m.FType='POS消费') "
                      "from ICCardMsg c order by c.CardNo");
    while (q.next()) {
        const QString card = q.value(0).toString();
        const Decimal value = decimalOf(q.value(1)), points = decimalOf(q.value(2));
        // Till payments are stored as negative recharge amounts, so negating them gives what was
        // spent.
        const Decimal valueMoved = decimalOf(q.value(3)), pointsMoved = decimalOf(q.value(4)), spent = -decimalOf(q.value(5));
        if (value != valueMoved)
            faults << QStringLiteral("card %1 holds %2 of stored value, its movements say %3").arg(card, value.toString(), valueMoved.toString());
        if (points != pointsMoved)
            faults << QStringLiteral("card %1 holds %2 points, its movements say %3").arg(card, points.toString(), pointsMoved.toString());
        // Checked apart from the sums, since balanced movements can still go below zero.
        if (value.isNegative() || points.isNegative())
            faults << QStringLiteral("card %1 is below zero: %2 stored value, %3 points").arg(card, value.toString(), points.toString());
        if (spent != expected.storedValuePaid.value(card))
            faults << QStringLiteral("card %1 paid %2 at the tills, its movements say %3")
                          .arg(card, expected.storedValuePaid.value(card).toString(), spent.toString());
    }

    // No bill settled twice: one receivable, one stored-value and one points movement at most.
    const struct
    {
        const char *what;
        const char *sql;
    } twice[] = {
        {"receivables", "select FDH, count(*) from ShouKuan where FGroup in ('应收','应退') group by FDH having count(*)>1"},
        {"stored-value movements", "select DH, count(*) from ICChuZhi where FType='POS消费' group by DH having count(*)>1"},
        {"points movements", "select DH, count(*) from ICJiFen where FType='POS消费' group by DH having count(*)>1"},
    };
    // Each query lists only the bills counted more than once, so a clean store adds nothing here.
    for (const auto &t : twice) {
        q = Sql::exec(db, QString::fromUtf8(t.sql));
        while (q.next())
            faults << QStringLiteral("bill %1 has %2 %3").arg(q.value(0).toString()).arg(q.value(1).toInt()).arg(QLatin1String(t.what));
    }
    // Every bill a till settled is settled with the lines it rang up, and no other bill is.
    QMap<QString, int> settledLines;
    // Only audited till sales are counted, each with the number of its detail lines.
    q = Sql::exec(db, "select m.DH, (select count(*) from XS_OutDepot_D d where d.DH=m.DH) from XS_OutDepot_M m "
                      "where m.isFlag=1 and m.FType='POS销售'");
    while (q.next())
        settledLines[q.value(0).toString()] = q.value(1).toInt();
    // A bill the tills reported must be settled and must have the same number of lines.
    for (auto it = expected.billLines.cbegin(); it != expected.billLines.cend(); ++it) {
        if (!settledLines.contains(it.key()))
            faults << QStringLiteral("bill %1 was settled by a till but is not settled").arg(it.key());
        else if (settledLines.value(it.key()) != it.value())
            faults << QStringLiteral("bill %1 has %2 lines, the till rang up %3").arg(it.key()).arg(settledLines.value(it.key())).arg(it.value());
    }
    // The other direction: a settled till bill that no till reported.
    for (auto it = settledLines.cbegin(); it != settledLines.cend(); ++it) {
        if (!expected.billLines.contains(it.key()))
            faults << QStringLiteral("bill %1 is settled but no till settled it").arg(it.key());
    }
    // One bill with a receivable for each settled till bill; this subquery does not filter on
    // isFlag.
    const int receivables = Sql::scalar(db, "select count(distinct FDH) from ShouKuan where FGroup='应收' and FDH in "
                                            "(select DH from XS_OutDepot_M where FType='POS销售')").toInt();
    if (receivables != settledLines.size())
        faults << QStringLiteral("%1 till bills are settled but %2 have receivables").arg(settledLines.size()).arg(receivables);
    // Each office document must be audited in exactly one of the three tables; none or two both
    // count as a fault.
    for (const QString &number : expected.officeDocuments) {
        const int audited = Sql::scalar(db, "select count(*) from XS_OutDepot_M where DH=? and isFlag=1", {number}).toInt()
            + Sql::scalar(db, "select count(*) from CG_GoDepot_M where DH=? and isFlag=1", {number}).toInt()
            + Sql::scalar(db, "select count(*) from ICChuZhi where DH=? and isFlag=1", {number}).toInt();
        if (audited != 1)
            faults << QStringLiteral("document %1 was audited but is not").arg(number);
    }
    // An empty list means every rule held.
    return faults;
}

} // namespace TillSoakStore
