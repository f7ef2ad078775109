#include "DocumentAudit.h"

#include "PurchaseRules.h"
#include "common/db/DataSet.h"
#include "common/db/Sql.h"
#include "common/db/SqlDates.h"
#include "common/db/TransactionGuard.h"
#include "common/posting/DocumentClaim.h"
#include "common/posting/InUseMarks.h"
#include "common/posting/Ledger.h"
#include "common/posting/PostingRefused.h"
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

bool DocumentAudit::supports(DocPage page)
{
    return page == DocPage::Purchase || page == DocPage::Sales;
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
    if (m_entry.isReadOnly() || !supports(m_entry.kind().page))
        return Result::Refused;
    if (!checkBeforeTransaction())
        return Result::Refused;
    const QString number = m_entry.number();
    QSqlDatabase db = m_entry.header().database();
    try {
        TransactionGuard tx(db);
        if (!claimDocument(db, m_entry.kind().headerTable, number)) {
            tx.rollback();
            m_entry.load(number);
            return refuse(AlreadyAudited);
        }
        if (m_entry.kind().page == DocPage::Purchase)
            postPurchase();
        else
            postSales();
        tx.commit();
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
        ErrorGuard::reportCurrentExceptionAs(Failed);
        return Result::Failed;
    }
    m_entry.load(number);
    Prompt::instance().inform(Succeeded);
    return Result::Audited;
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

// Every line's goods and name, in the order they were entered.
QString DocumentAudit::postLines(StockMove move, const QString &warehouse, bool stockGoodsOnly)
{
    QSqlDatabase db = m_entry.header().database();
    StockPosting stock(db, {m_settings.refuseNegativeStock, m_context.operatorName, std::nullopt, true});
    QSqlQuery lines = Sql::exec(db, QStringLiteral("select d.Fincode, g.FName, d.FSL, d.FDJ, d.FJE, g.FLeiBie from %1 d "
                                                   "left join Goods g on g.FIncode=d.Fincode where d.DH=? order by d.id")
                                        .arg(m_entry.kind().linesTable),
                                {m_entry.number()});
    QString goodsName;
    while (lines.next()) {
        goodsName = lines.value(1).toString();
        if (stockGoodsOnly && !lines.value(5).toString().startsWith(QStringLiteral("01")))
            continue; // services move no stock
        stock.post({move, lines.value(0).toString(), goodsName, warehouse, Decimal::fromVariant(lines.value(2)),
                    Decimal::fromVariant(lines.value(3)), Decimal::fromVariant(lines.value(4))});
    }
    DataSet &current = m_entry.lines();
    if (current.currentRow() >= 0)
        goodsName = current.text(QStringLiteral("FName")); // the memo names the line the clerk stands on
    return goodsName;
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

void DocumentAudit::postSales()
{
    QSqlDatabase db = m_entry.header().database();
    DataSet &header = m_entry.header();
    const QString warehouse = header.text(QStringLiteral("FDepotNO")).trimmed();
    markInUse(db, QStringLiteral("DepotMsg"), QStringLiteral("FNo"), warehouse);
    markInUse(db, QStringLiteral("ClientMsg"), QStringLiteral("FNo"), header.text(QStringLiteral("FClientNO")).trimmed());
    markInUse(db, QStringLiteral("PerMsg"), QStringLiteral("FNo"), header.text(QStringLiteral("FFZR")).trimmed());
    const QString goodsName = postLines(StockMove::Sale, warehouse, true);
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
    const QString goodsName = postLines(StockMove::Purchase, warehouse, false);
    markAudited();
    LedgerDocument document = ledgerDocument(QStringLiteral("FProvider"), goodsName);
    document.cash = header.decimal(QStringLiteral("FK_JE"));
    postLedger(db, m_entry.isReturn() ? LedgerKind::PurchaseReturn : LedgerKind::PurchaseReceipt, document);
}
