#include "DocumentAudit.h"

#include "PurchaseRules.h"
#include "SalesRules.h"
#include "common/db/ConflictRetry.h"
#include "common/db/DataSet.h"
#include "common/db/PreparedStatement.h"
#include "common/db/Sql.h"
#include "common/db/SqlDates.h"
#include "common/db/SqlDialect.h"
#include "common/db/TransactionGuard.h"
#include "common/posting/DocumentClaim.h"
#include "common/posting/InUseMarks.h"
#include "common/posting/Ledger.h"
#include "common/posting/PostingRefused.h"
#include "common/posting/StockLocks.h"
#include "common/posting/StockPosting.h"
#include "common/ui/ErrorGuard.h"
#include "common/ui/Prompt.h"

namespace {

const QString AlreadyAudited = QStringLiteral("此单据已经审核！");
const QString Succeeded = QStringLiteral("审核成功！");
const QString Failed = QStringLiteral("审核失败！");

// A check that stops the audit inside its transaction with words of its own.
struct AuditStop
{
    QString message;
};

} // namespace

DocumentAudit::DocumentAudit(DocumentEntry &entry, DocumentContext context, AuditSettings settings)
    : m_entry(entry)
    , m_context(std::move(context))
    , m_settings(std::move(settings))
{
}

DocumentAudit::Result DocumentAudit::refuse(const QString &message)
{
    Prompt::instance().inform(message);
    return Result::Refused;
}

bool DocumentAudit::checkBeforeTransaction()
{
    if (!m_entry.saveHeader())
        return false;
    DataSet &header = m_entry.header();
    if (m_entry.kind().page == DocPage::Purchase && header.text(QStringLiteral("FProvider")).trimmed().isEmpty()) {
        refuse(QStringLiteral("供应商不能为空！"));
        return false;
    }
    if (m_entry.kind().page == DocPage::Sales && !salesClientMayPay())
        return false;

    if (m_entry.isAudited()) {
        refuse(AlreadyAudited);
        return false;
    }
    if (!m_entry.hasLines()) {
        refuse(QStringLiteral("明细为空，不能审核！"));
        return false;
    }
    return true;
}

DocumentAudit::Result DocumentAudit::run()
{
    if (m_entry.isReadOnly())
        return Result::Refused;
    if (!checkBeforeTransaction())
        return Result::Refused;
    const QString number = m_entry.number();
    QSqlDatabase db = m_entry.header().database();
    bool claimed = false;
    std::optional<QString> refusal;
    try {
        // Run again whole when the server ends it for a deadlock: the header in memory differs
        // from a first run only by the audit mark the claim has written anyway.
        ConflictRetry::run(db, [&] {
            TransactionGuard tx(db);
            claimed = claimDocument(db, m_entry.kind().headerTable, number);
            if (!claimed)
                return; // the guard rolls back
            // What is posted is what the page shows: not figures or parties another workstation
            // stored since.
            refusal = m_entry.storedAsRead() ? paymentRefusal() : std::optional<QString>(DocumentEntry::ChangedElsewhere);
            if (refusal)
                return;
            postDocument();
            tx.commit();
        });
        if (!claimed || refusal) {
            m_entry.load(number);
            return refuse(claimed ? *refusal : AlreadyAudited);
        }
    } catch (const AuditStop &stop) {
        m_entry.load(number);
        if (!stop.message.isEmpty())
            Prompt::instance().inform(stop.message);
        Prompt::instance().inform(Failed);
        return Result::Failed;
    } catch (const PostingRefused &refusal) {
        m_entry.load(number);
        Prompt::instance().inform(refusal.message());
        Prompt::instance().inform(Failed);
        return Result::Failed;
    } catch (...) {
        m_entry.load(number);
        ErrorGuard::reportCurrentExceptionAs(ConflictRetry::handlingConflict() ? ErrorGuard::BusyMessage : Failed);
        return Result::Failed;
    }
    m_entry.load(number);
    Prompt::instance().inform(Succeeded);
    return Result::Audited;
}

// A column's total over the document's lines as stored. Read after the claim, which no write to
// the lines passes, so it is what gets posted even when another workstation changed the lines
// since the page read them.
Decimal DocumentAudit::storedLineTotal(const QString &column) const
{
    return Decimal::fromVariant(Sql::scalar(m_entry.header().database(),
                                            QStringLiteral("select sum(%1) from %2 where DH=?").arg(column, m_entry.kind().linesTable),
                                            {m_entry.number()}));
}

// The money of a purchase or sale adds up as its page split it, whatever the clerk did since; a
// direct ship pays its provider and is paid by its client each the total of its side, in cash
// and on account.
std::optional<QString> DocumentAudit::paymentRefusal()
{
    DataSet &header = m_entry.header();
    const bool isReturn = m_entry.isReturn();
    switch (m_entry.kind().page) {
    case DocPage::Purchase:
    case DocPage::Sales: {
        const bool sales = m_entry.kind().page == DocPage::Sales;
        const DocumentPayment payment = sales ? SalesRules::paymentOf(header) : PurchaseRules::paymentOf(header);
        return ::paymentRefusal(payment, header.decimal(QStringLiteral("FJE")), header.decimal(QStringLiteral("GZ_JE")),
                                storedLineTotal(QStringLiteral("FJE")), sales, isReturn);
    }
    case DocPage::DirectShip: {
        const Decimal cost = storedLineTotal(QStringLiteral("FCBJE"));
        const Decimal sold = storedLineTotal(QStringLiteral("FJE"));
        // No discount on either side: the flag of the discount only names the side in the words.
        const DocumentPayment paid{cost, {}, header.decimal(QStringLiteral("FKJinE")), {}, {}, {}};
        const DocumentPayment received{sold, {}, header.decimal(QStringLiteral("SKJinE")), {}, {}, {}};
        if (auto refusal = ::paymentRefusal(paid, cost, header.decimal(QStringLiteral("FKJZJE")), cost, false, isReturn))
            return refusal;
        return ::paymentRefusal(received, sold, header.decimal(QStringLiteral("SKJZJE")), sold, true, isReturn);
    }
    default:
        return std::nullopt;
    }
}

// The client must be chosen, and one who may not buy on account pays in full.
bool DocumentAudit::salesClientMayPay()
{
    DataSet &header = m_entry.header();
    const QString client = header.text(QStringLiteral("FClientNO")).trimmed();
    if (client.isEmpty()) {
        refuse(QStringLiteral("客户不能为空！"));
        return false;
    }
    if (header.decimal(QStringLiteral("GZ_JE")).isZero())
        return true;
    const QString allowed = Sql::scalar(header.database(), QStringLiteral("select yxGuaZhang from ClientMsg where FNo=?"),
                                        {client}).toString().trimmed();
    if (allowed != QStringLiteral("启用")) {
        refuse(QStringLiteral("此客户不能记账！"));
        return false;
    }
    return true;
}

DocumentAudit::StockLines DocumentAudit::readStockLines(StockMove move, const QString &warehouse, bool stockGoodsOnly,
                                                       int sign) const
{
    QSqlDatabase db = m_entry.header().database();
    QSqlQuery lines = Sql::exec(db, QStringLiteral("select d.Fincode, g.FName, d.FSL, d.FDJ, d.FJE, g.FLeiBie from %1 d "
                                                   "left join Goods g on g.FIncode=d.Fincode where d.DH=? order by d.id")
                                        .arg(m_entry.kind().linesTable),
                                {m_entry.number()});
    StockLines read;
    while (lines.next()) {
        const QString goodsName = lines.value(1).toString();
        read.lastGoodsName = goodsName;
        if (stockGoodsOnly && !lines.value(5).toString().startsWith(QStringLiteral("01")))
            continue; // services move no stock
        const Decimal quantity = Decimal::fromVariant(lines.value(2));
        const Decimal amount = Decimal::fromVariant(lines.value(4));
        StockMove lineMove = move;
        if (move == StockMove::StocktakeLoss && quantity > Decimal())
            lineMove = StockMove::StocktakeGain;
        // Other issues leave with a negative quantity but the line's amount as stored.
        const bool amountAsStored = move == StockMove::OtherIssue;
        read.lines.append({lineMove, lines.value(0).toString(), goodsName, warehouse, sign < 0 ? -quantity : quantity,
                           Decimal::fromVariant(lines.value(3)), sign < 0 && !amountAsStored ? -amount : amount});
    }
    return read;
}

void DocumentAudit::postStock(const QList<StockLine> &lines)
{
    StockPosting stock(m_entry.header().database(),
                       {m_settings.refuseNegativeStock, m_context.operatorName, std::nullopt, true});
    stock.postAll(lines);
}

QString DocumentAudit::postLines(StockMove move, const QString &warehouse, bool stockGoodsOnly, int sign)
{
    const StockLines read = readStockLines(move, warehouse, stockGoodsOnly, sign);
    postStock(read.lines);
    const DataSet &current = m_entry.lines();
    if (current.currentRow() >= 0)
        return current.text(QStringLiteral("FName")); // the memo names the line the clerk stands on
    return read.lastGoodsName;
}

void DocumentAudit::markAudited()
{
    DataSet &header = m_entry.header();
    header.setValue(QStringLiteral("isFlag"), 1);
    if (!header.post())
        throw AuditStop{}; // its rule has said why
}

LedgerDocument DocumentAudit::ledgerDocument(const QString &partnerColumn, const QString &goodsName) const
{
    DataSet &header = m_entry.header();
    LedgerDocument document;
    document.period = m_context.period;
    document.number = m_entry.number();
    document.partner = header.text(partnerColumn).trimmed();
    document.operatorName = m_context.operatorName;
    document.goodsName = goodsName;
    document.date = SqlDates::toDate(header.value(QStringLiteral("FDate")));
    document.amount = header.decimal(QStringLiteral("FJE"));
    document.bankCard = header.decimal(QStringLiteral("XY_JE"));
    document.voucher = header.decimal(QStringLiteral("PJ_JE"));
    document.other = header.decimal(QStringLiteral("QT_JE"));
    return document;
}

void DocumentAudit::postDocument()
{
    switch (m_entry.kind().page) {
    case DocPage::Purchase:
        return postPurchase();
    case DocPage::Sales:
        return postSales();
    case DocPage::Transfer:
        return postTransfer();
    case DocPage::Stocktake:
        return postStocktake();
    case DocPage::PriceAdjustment:
        return postPriceAdjustment();
    case DocPage::OtherReceipt:
    case DocPage::OtherIssue:
        return postOtherMovement();
    case DocPage::DirectShip:
        return postDirectShip();
    }
}

void DocumentAudit::mark(const QString &table, const QString &column)
{
    markInUse(m_entry.header().database(), table, QStringLiteral("FNo"), m_entry.header().text(column).trimmed());
}

// Every line out of the source warehouse first, then every line into the target; the rows of
// both are locked before the first line leaves.
void DocumentAudit::postTransfer()
{
    mark(QStringLiteral("DepotMsg"), QStringLiteral("YDepotNo"));
    mark(QStringLiteral("DepotMsg"), QStringLiteral("MDepotNo"));
    mark(QStringLiteral("PerMsg"), QStringLiteral("FFZR"));
    const DataSet &header = m_entry.header();
    postStock(readStockLines(StockMove::TransferOut, header.text(QStringLiteral("YDepotNo")).trimmed(), false, -1).lines
              + readStockLines(StockMove::TransferIn, header.text(QStringLiteral("MDepotNo")).trimmed(), false, 1).lines);
    markAudited();
}

// A gain is received into the warehouse, a loss (or nothing) issued from it, signs as stored.
void DocumentAudit::postStocktake()
{
    mark(QStringLiteral("DepotMsg"), QStringLiteral("FDepotNO"));
    mark(QStringLiteral("PerMsg"), QStringLiteral("FFZR"));
    postLines(StockMove::StocktakeLoss, m_entry.header().text(QStringLiteral("FDepotNO")).trimmed(), false, 1);
    markAudited();
}

// An other receipt averages the cost like a purchase; an other issue leaves at the warehouse's
// cost, its journal carrying the negative quantity with the line's amount as stored.
void DocumentAudit::postOtherMovement()
{
    const bool receipt = m_entry.kind().page == DocPage::OtherReceipt;
    mark(QStringLiteral("DepotMsg"), QStringLiteral("FDepotNO"));
    if (receipt)
        mark(QStringLiteral("ClsygMsg"), QStringLiteral("FBMNo"));
    mark(QStringLiteral("PerMsg"), QStringLiteral("FFZR"));
    if (!receipt)
        mark(QStringLiteral("ClsygMsg"), QStringLiteral("FBMNo"));
    postLines(receipt ? StockMove::OtherReceipt : StockMove::OtherIssue,
              m_entry.header().text(QStringLiteral("FDepotNO")).trimmed(), false, receipt ? 1 : -1);
    markAudited();
}

// The new unit cost goes into every warehouse's stock of the goods and into the goods; a line whose
// stock or old cost no longer are the goods' first takes them as they are at the audit, so its
// amount is the change really made. No journal row is written.
void DocumentAudit::postPriceAdjustment()
{
    QSqlDatabase db = m_entry.header().database();
    mark(QStringLiteral("DepotMsg"), QStringLiteral("FDepotNo"));
    mark(QStringLiteral("PerMsg"), QStringLiteral("FFZR"));
    const SqlDialect dialect = SqlDialect::of(db);
    QStringList goods;
    for (QSqlQuery codes = Sql::exec(db, QStringLiteral("select Fincode from TiaoJia_D where DH=?"), {m_entry.number()});
         codes.next();)
        goods << codes.value(0).toString();
    StockLocks::lockEveryWarehouse(db, goods);
    // The same few statements for every line, each prepared once.
    PreparedStatement stockOf(db, QStringLiteral("select sum(FSL) from NowDepot where Fincode=?"));
    PreparedStatement costOf(db, QStringLiteral("select FJQJ from Goods where FIncode=?"));
    PreparedStatement retake(db, QStringLiteral("update TiaoJia_D set FSL=?, FYDJ=?, FJE=? where id=?"));
    PreparedStatement rowsOf(db, QStringLiteral("select id, FSL from NowDepot where Fincode=?") + dialect.rowLockSuffix());
    PreparedStatement revalue(db, QStringLiteral("update NowDepot set FDJ=?, FJE=? where id=?"));
    PreparedStatement recost(db, QStringLiteral("update Goods set isFlag=1, FJQJ=? where FIncode=?"));
    const auto first = [](PreparedStatement &statement, const QVariantList &values) {
        QSqlQuery &q = statement.run(values);
        const QVariant value = q.next() ? q.value(0) : QVariant();
        statement.release();
        return Decimal::fromVariant(value);
    };
    QSqlQuery lines = Sql::exec(db, QStringLiteral("select id, Fincode, FSL, FYDJ, FXDJ from TiaoJia_D where DH=? order by id"),
                                {m_entry.number()});
    while (lines.next()) {
        const QString code = lines.value(1).toString();
        if (lines.value(4).isNull() || lines.value(4).toString().trimmed().isEmpty())
            throw AuditStop{}; // a line without its new cost changes nothing
        const Decimal newCost = Decimal::fromVariant(lines.value(4));
        const Decimal stock = first(stockOf, {code});
        const Decimal oldCost = first(costOf, {code});
        if (stock != Decimal::fromVariant(lines.value(2)) || Decimal::fromVariant(lines.value(3)) != oldCost)
            retake.runAffected({stock.toString(), oldCost.toString(), Decimal::amountOf(stock, newCost - oldCost).toString(), lines.value(0)});
        QList<std::pair<QVariant, Decimal>> rows;
        for (QSqlQuery &found = rowsOf.run({code}); found.next();)
            rows.append({found.value(0), Decimal::fromVariant(found.value(1))});
        rowsOf.release();
        for (const auto &[id, quantity] : rows)
            revalue.runAffected({newCost.toString(), Decimal::amountOf(quantity, newCost).toString(), id});
        recost.runAffected({newCost.toString(), code});
    }
    markAudited();
}

// No stock moves: the provider is owed and the client owes, each less the cash of its side.
void DocumentAudit::postDirectShip()
{
    QSqlDatabase db = m_entry.header().database();
    const DataSet &header = m_entry.header();
    mark(QStringLiteral("DepotMsg"), QStringLiteral("FDepot"));
    mark(QStringLiteral("ClientMsg"), QStringLiteral("FProvider"));
    mark(QStringLiteral("ClientMsg"), QStringLiteral("FClientNO"));
    mark(QStringLiteral("PerMsg"), QStringLiteral("FFZR"));
    markAudited();
    DataSet &current = m_entry.lines();
    const QString goodsName = current.currentRow() >= 0 ? current.text(QStringLiteral("FName")) : QString();
    const bool isReturn = m_entry.isReturn();

    LedgerDocument payable = ledgerDocument(QStringLiteral("FProvider"), goodsName);
    payable.amount = header.decimal(QStringLiteral("FKJinE"));
    payable.onAccount = header.decimal(QStringLiteral("FKJZJE"));
    postLedger(db, isReturn ? LedgerKind::DirectShipPurchaseReturn : LedgerKind::DirectShipPurchase, payable);

    LedgerDocument receivable = ledgerDocument(QStringLiteral("FClientNO"), goodsName);
    receivable.amount = header.decimal(QStringLiteral("SKJinE"));
    receivable.onAccount = header.decimal(QStringLiteral("SKJZJE"));
    postLedger(db, isReturn ? LedgerKind::DirectShipSaleReturn : LedgerKind::DirectShipSale, receivable);
}

void DocumentAudit::postSales()
{
    QSqlDatabase db = m_entry.header().database();
    DataSet &header = m_entry.header();
    const QString warehouse = header.text(QStringLiteral("FDepotNO")).trimmed();
    markInUse(db, QStringLiteral("DepotMsg"), QStringLiteral("FNo"), warehouse);
    markInUse(db, QStringLiteral("ClientMsg"), QStringLiteral("FNo"), header.text(QStringLiteral("FClientNO")).trimmed());
    markInUse(db, QStringLiteral("PerMsg"), QStringLiteral("FNo"), header.text(QStringLiteral("FFZR")).trimmed());
    const QString goodsName = postLines(StockMove::Sale, warehouse, true, 1);
    markAudited();
    LedgerDocument document = ledgerDocument(QStringLiteral("FClientNO"), goodsName);
    document.cash = header.decimal(QStringLiteral("XJ_JE"));
    document.discount = header.decimal(QStringLiteral("YH_JE"));
    postLedger(db, m_entry.isReturn() ? LedgerKind::SalesReturn : LedgerKind::SalesIssue, document);
}

void DocumentAudit::postPurchase()
{
    QSqlDatabase db = m_entry.header().database();
    DataSet &header = m_entry.header();
    if (!PurchaseRules::paymentConfirmed(header, m_settings.paymentConfirmation))
        throw AuditStop{PurchaseRules::PaymentMismatch};
    const QString warehouse = header.text(QStringLiteral("FDepot")).trimmed();
    markInUse(db, QStringLiteral("DepotMsg"), QStringLiteral("FNo"), warehouse);
    markInUse(db, QStringLiteral("ClientMsg"), QStringLiteral("FNo"), header.text(QStringLiteral("FProvider")).trimmed());
    markInUse(db, QStringLiteral("PerMsg"), QStringLiteral("FNo"), header.text(QStringLiteral("FFZR")).trimmed());
    const QString goodsName = postLines(StockMove::Purchase, warehouse, false, 1);
    markAudited();
    LedgerDocument document = ledgerDocument(QStringLiteral("FProvider"), goodsName);
    document.cash = header.decimal(QStringLiteral("FK_JE"));
    postLedger(db, m_entry.isReturn() ? LedgerKind::PurchaseReturn : LedgerKind::PurchaseReceipt, document);
}
