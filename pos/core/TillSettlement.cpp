#include "TillSettlement.h"

#include "TillNumbers.h"
#include "common/posting/CardBalance.h"
#include "common/db/ConflictRetry.h"
#include "common/db/KeptStatements.h"
#include "common/db/ServerClock.h"
#include "common/db/Sql.h"
#include "common/db/SqlDates.h"
#include "common/db/SqlDialect.h"
#include "common/db/ModuleRights.h"
#include "common/db/TransactionGuard.h"
#include "common/posting/CountBalance.h"
#include "common/posting/DocumentClaim.h"
#include "common/posting/Ledger.h"
#include "common/posting/PostingRefused.h"
#include "common/posting/StockPosting.h"
#include "common/ui/ErrorGuard.h"
#include "common/ui/Prompt.h"

#include <QList>

#include <algorithm>

namespace {

const QString CountConsumption = QStringLiteral("计次消费");
const QString StockCategoryRoot = QStringLiteral("01");
const QString CardFlagOn = QStringLiteral("启用");

// A stop inside the settlement's transaction, with the words said after its rollback.
struct Stop
{
    QStringList messages;
};

QVariant bound(const Decimal &value)
{
    return QVariant::fromValue(value.rounded(4));
}

struct Line
{
    QString goodsCode;
    QString category; // the line's FMemo holds the goods' category code
    QString goodsName;
    QString kind;     // XFType
    Decimal quantity, amount, cost, price;
};

struct Header
{
    QString warehouse;
    QString client;
    QDate date;
    QString card; // FCardNo: the card swiped onto the bill
};

QList<Line> readLines(QSqlDatabase db, const QString &number)
{
    KeptStatement read(db, QStringLiteral("select d.Fincode, d.FMemo, g.FName, d.XFType, d.FSL, d.FJE, d.FJJ, d.FDJ "
                                          "from XS_OutDepot_D d left join Goods g on g.FIncode=d.Fincode "
                                          "where d.DH=? order by d.id"));
    QSqlQuery &q = read.run({number});
    QList<Line> lines;
    while (q.next())
        lines.append({q.value(0).toString(), q.value(1).toString(), q.value(2).toString(), q.value(3).toString(),
                      Decimal::fromVariant(q.value(4)), Decimal::fromVariant(q.value(5)),
                      Decimal::fromVariant(q.value(6)), Decimal::fromVariant(q.value(7))});
    return lines;
}

Header readHeader(QSqlDatabase db, const QString &number)
{
    KeptStatement read(db, QStringLiteral("select FDepotNO, FClientNO, FDate, FCardNo from XS_OutDepot_M where DH=?"));
    QSqlQuery &q = read.run({number});
    if (!q.next())
        throw Stop{};
    return {q.value(0).toString(), q.value(1).toString(), SqlDates::toDate(q.value(2)), q.value(3).toString().trimmed()};
}

// A return takes back the points its sale earned, as far as the card still holds them: points
// spent meanwhile do not stop the refund.
Decimal pointsWithinCard(QSqlDatabase cardDb, const QVariant &cardId, const Decimal &points)
{
    if (!points.isNegative())
        return points;
    const QVariant held = Sql::scalarKept(
        cardDb, QStringLiteral("select JF_FenShu from ICCardMsg where id=?") + SqlDialect::of(cardDb).rowLockSuffix(), {cardId});
    const Decimal balance = Decimal::fromVariant(held);
    return balance.isNegative() ? Decimal() : std::max(points, -balance);
}

// The steps inside the store's transaction, in the order the till takes them.
class BillPosting
{
public:
    BillPosting(QSqlDatabase store, const SettlementContext &context, const SettlementRequest &request)
        : m_db(std::move(store))
        , m_context(context)
        , m_request(request)
    {
    }

    void claim()
    {
        if (!claimDocument(m_db, QStringLiteral("XS_OutDepot_M"), m_request.number))
            throw Stop{{TillSettlement::AlreadySettledMessage, TillSettlement::FailedMessage}};
        // A settled bill is dated by the server, so every till counts a day's sales alike (the
        // daily limits of promotions); its ledger rows take the same date, its card movements the
        // same moment.
        m_settledAt = serverNow(m_db);
        Sql::execKept(m_db, QStringLiteral("update XS_OutDepot_M set FDate=? where DH=?"),
                      {SqlDates::dateText(m_settledAt.date()), m_request.number});
        m_header = readHeader(m_db, m_request.number);
        m_lines = readLines(m_db, m_request.number);
        if (m_lines.isEmpty())
            throw Stop{{TillSettlement::FailedMessage}}; // an empty bill settles nothing
        // A bill keeps the card swiped onto it: another card, or none, is not the bill's.
        if (!m_header.card.isEmpty() && (!m_request.card || m_request.card->cardNo != m_header.card))
            throw Stop{{TillSettlement::CardWrongMessage, TillSettlement::FailedMessage}};
    }

    // What is paid by count is what the count lines come to, as stored: their counts come off the
    // card whatever the payment showed. After the lines, whose own refusals name their goods.
    void checkCountAmount() const
    {
        Decimal counted;
        for (const Line &line : m_lines) {
            if (line.kind == CountConsumption)
                counted += line.amount;
        }
        if (counted != m_request.amounts.countCard)
            throw Stop{{TillSettlement::CountAmountMessage, TillSettlement::FailedMessage}};
    }

    void postLines()
    {
        StockPostingOptions options;
        options.refuseNegativeStock = m_context.refuseNegativeStock;
        options.operatorName = m_context.operatorName;
        options.journalTime = m_context.journalTime.value_or(QDateTime::currentDateTime());
        options.saleCreatesRowAtPrice = false;
        StockPosting stock(m_db, options);
        const QList<StockLine> posted = stockLines();
        stock.writeJournalFirst(posted);
        stock.postAll(posted);
        QList<CountMove> counts;
        for (const Line &line : m_lines) {
            if (line.kind == CountConsumption) {
                if (!m_request.card)
                    throw Stop{{TillSettlement::FailedMessage}};
                // A return gives its counts back: the count moved is minus the line's quantity.
                counts.append({m_request.card->cardNo, line.goodsCode, line.cost, line.price, -line.quantity});
            }
        }
        // After the stock rows, as every posting takes them: goods and warehouses, then counts.
        if (const QStringList shortItems = CountBalancePosting(m_db).applyAll(counts); !shortItems.isEmpty())
            throw Stop{{TillSettlement::FailedMessage + QStringLiteral("项目：“") + shortItems.join(u',')
                        + QStringLiteral("” 计次数量不足！")}};
    }

    void markBill()
    {
        const PaymentAmounts &a = m_request.amounts;
        Sql::execKept(m_db,
                      QStringLiteral("update XS_OutDepot_M set YS_JE=?, YH_JE=?, FJE=?, SJXJ_JE=?, CZ_JE=?, XY_JE=?, PJ_JE=?, "
                                     "QT_JE=?, JC_JE=?, SK_JE=?, ZhaoLing=?, XJ_JE=?, FMemo=? where DH=?"),
                      {bound(a.receivable), bound(a.discount), bound(a.due), bound(a.cash), bound(a.storedValue),
                       bound(a.bankCard), bound(a.voucher), bound(a.other), bound(a.countCard), bound(a.tendered),
                       bound(a.change), bound(a.cashKept()), m_request.memo, m_request.number});
        if (m_request.card)
            Sql::execKept(m_db, QStringLiteral("update XS_OutDepot_M set FCardNo=? where DH=?"),
                          {m_request.card->cardNo, m_request.number});
    }

    // The movement rows of the card, and what its balances are to change by. `cardDb` holds the
    // card.
    MemberCardMove writeCardMovements(QSqlDatabase cardDb)
    {
        MemberCardMove move;
        const Decimal storedValue = m_request.amounts.storedValue;
        if (!m_request.card) {
            if (!storedValue.isZero())
                throw Stop{{TillSettlement::FailedMessage}}; // stored value with no card to take it from
            return move;
        }
        move.cardId = m_request.card->id;
        const CardMovement movement{m_context.period, m_request.number, SqlDates::dateTimeText(m_settledAt),
                                    m_request.card->cardNo, TillSettlement::MovementType, m_context.operatorName};
        if (!storedValue.isZero()) {
            move.storedValueTaken = storedValue;
            writeStoredValueMovement(m_db, movement, -storedValue);
        }
        if (m_context.points.earnsPoints() && m_request.card->pointsFlag == CardFlagOn) {
            const Decimal due = m_request.amounts.due;
            move.pointsAdded = pointsWithinCard(cardDb, move.cardId, consumptionPoints(due, m_context.points));
            Sql::execKept(m_db, QStringLiteral("update XS_OutDepot_M set IC_JiFen=? where DH=?"),
                          {bound(move.pointsAdded), m_request.number});
            writePointsMovement(m_db, movement, move.pointsAdded, due);
        }
        return move;
    }

    void postReceivables()
    {
        const PaymentAmounts &a = m_request.amounts;
        LedgerDocument doc;
        doc.period = m_context.period;
        doc.number = m_request.number;
        doc.partner = m_header.client;
        doc.operatorName = m_context.operatorName;
        doc.goodsName = m_lines.last().goodsName; // where the lines stand after the posting
        doc.date = m_header.date;
        doc.amount = a.receivable;
        doc.cash = a.cashKept();
        doc.bankCard = a.bankCard;
        doc.storedValue = a.storedValue;
        doc.voucher = a.voucher;
        doc.other = a.other;
        doc.countCard = a.countCard;
        doc.discount = a.discount;
        postLedger(m_db, m_request.isReturn ? LedgerKind::TillReturn : LedgerKind::TillSale, doc);
    }

private:
    StockLine stockLine(const Line &line) const
    {
        return {StockMove::Sale, line.goodsCode, line.goodsName, m_header.warehouse, line.quantity, line.price, line.amount};
    }

    // The lines that move stock: goods of the stock category.
    QList<StockLine> stockLines() const
    {
        QList<StockLine> lines;
        for (const Line &line : m_lines) {
            if (line.category.startsWith(StockCategoryRoot))
                lines << stockLine(line);
        }
        return lines;
    }

    QSqlDatabase m_db;
    const SettlementContext &m_context;
    const SettlementRequest &m_request;
    Header m_header;
    QDateTime m_settledAt; // the server's clock when the bill was claimed
    QList<Line> m_lines;
};

void applyOrStop(QSqlDatabase db, const MemberCardMove &move)
{
    switch (applyCardMove(db, move)) {
    case CardMoveResult::Applied:
        return;
    case CardMoveResult::StoredValueShort:
        throw Stop{{TillSettlement::StoredValueShortMessage, TillSettlement::FailedMessage}};
    case CardMoveResult::PointsShort:
        throw Stop{{TillSettlement::FailedMessage}};
    }
}

void settleInOneTransaction(QSqlDatabase store, QSqlDatabase member, const SettlementContext &context,
                            const SettlementRequest &request)
{
    // On the store's own database the card moves with the bill in one transaction (on SQLite a
    // second connection could not even write while this one holds the lock).
    const bool cardWithBill = TillSettlement::sameDatabase(store, member);
    std::optional<MemberCardMove> movedOnMember;
    TransactionGuard tx(store);
    BillPosting bill(store, context, request);
    bill.claim();
    // The bill's own row (held since the claim) and the receivable rows (new rows no other till
    // waits on) are written before the stock rows are locked: the best sellers' rows are then
    // held only for the stock lines, the card and the commit.
    bill.markBill();
    bill.postReceivables();
    bill.postLines();
    bill.checkCountAmount();
    const MemberCardMove move = bill.writeCardMovements(cardWithBill ? store : member);
    if (cardWithBill && !move.isEmpty())
        applyOrStop(store, move);
    if (!cardWithBill && !move.isEmpty()) {
        // Every store row is written: the card changes now and is given back should the
        // store's commit still fail.
        TransactionGuard cardTx(member);
        applyOrStop(member, move);
        cardTx.commit();
        movedOnMember = move;
    }
    try {
        tx.commit();
    } catch (...) {
        if (movedOnMember)
            undoCardMove(member, *movedOnMember);
        throw;
    }
}

} // namespace

TillSettlement::TillSettlement(QSqlDatabase store, QSqlDatabase member, SettlementContext context)
    : m_store(std::move(store))
    , m_member(std::move(member))
    , m_context(std::move(context))
{
}

bool TillSettlement::sameDatabase(const QSqlDatabase &store, const QSqlDatabase &member)
{
    return member.isOpen() && store.driverName() == member.driverName() && store.databaseName() == member.databaseName()
        && store.hostName() == member.hostName() && store.port() == member.port();
}

TillSettlement::Result TillSettlement::settle(const SettlementRequest &request)
{
    const Outcome outcome = run(request);
    for (const QString &message : outcome.messages)
        Prompt::instance().inform(message);
    return outcome.result;
}

TillSettlement::Outcome TillSettlement::run(const SettlementRequest &request)
{
    const PaymentAmounts &a = request.amounts;
    if (!a.followBill(request.isReturn))
        return {Result::TenderWrong, {TillNumbers::WrongAmount}};
    if (!a.discountWithinBill(request.isReturn))
        return {Result::DiscountWrong, {DiscountWrongMessage}};
    if (m_context.terms && !m_context.terms->allowsDiscount(a))
        return {Result::DiscountWrong, {ModuleRights::RefusedMessage}};
    if (a.due > a.tendered)
        return {Result::TenderShort, {TenderShortMessage}};
    if (!a.addsUp())
        return {Result::TenderWrong, {TillNumbers::WrongAmount}};
    if (!a.nonCashWithinDue(request.isReturn))
        return {Result::TenderWrong, {NonCashOverDueMessage}};
    if (m_context.terms && !m_context.terms->offersTenders(a))
        return {Result::TenderWrong, {TenderNotOfferedMessage}};
    const Decimal balance = request.card ? request.card->storedValue : Decimal();
    if (balance < a.storedValue)
        return {Result::StoredValueShort, {CardShortMessage}};

    try {
        // Run again whole when the server ends it for a deadlock with another till or an audit.
        ConflictRetry::run(m_store, [&] { settleInOneTransaction(m_store, m_member, m_context, request); });
    } catch (const Stop &stop) {
        return {Result::Failed, stop.messages};
    } catch (const PostingRefused &refusal) {
        return {Result::Failed, {refusal.message(), FailedMessage}};
    } catch (const std::exception &failure) {
        qWarning("settlement of %s failed: %s", qPrintable(request.number), failure.what());
        return {Result::Failed, {ConflictRetry::isConflict(failure) ? ErrorGuard::BusyMessage : FailedMessage}};
    }
    return {Result::Settled, {SettledMessage}};
}
