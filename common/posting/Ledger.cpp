/*
 * Turns a document into receivables or payables ledger rows, all driven by the Kinds table: each
 * LedgerKind maps to its book, the group of its document row, its source text, its memo rule and
 * its ordered tenders. ruleOf finds a kind's row. ledgerRows builds the document row followed by
 * one negated row per tender. postLedger binds those rows into ShouKuan or FuKuan. A kind without
 * a row in the table throws logic_error on first lookup instead of writing nothing.
 */
#include "Ledger.h"

#include "common/db/KeptStatements.h"

#include <algorithm>
#include <span>
#include <stdexcept>

namespace {

// A tender row is written only when its amount is not zero, or always (the direct-ship, voucher
// and card receipts write their cash row even when nothing was paid).
enum class Written { WhenNotZero, Always };

// One tender: the FGroup text of its row, the LedgerDocument field it is read from through a
// member pointer, and whether a zero amount still writes the row.
struct TenderRule
{
    const char16_t *group;
    Decimal LedgerDocument::*field;
    Written written;
};

enum class MemoRule {
    GoodsName,   // prefix + one line's goods name + "等"
    Credited,    // prefix + the amount credited to the card
    Fixed,       // the prefix alone
    DocumentMemo // the voucher's own memo
};

// One row per LedgerKind: documentGroup is the FGroup of the document row, source is its FDanZi,
// and tenders are the rows that follow it, in order.
struct KindRule
{
    LedgerKind kind;
    LedgerBook book;
    const char16_t *documentGroup;
    const char16_t *source;
    bool onAccountInDocumentRow; // direct-ship documents: received or paid, plus on account
    bool partnerWritten;         // an expense has no partner
    MemoRule memo;
    const char16_t *memoPrefix;
    std::span<const TenderRule> tenders;
};

using D = LedgerDocument;
constexpr Written Always = Written::Always;
constexpr Written NotZero = Written::WhenNotZero;

constexpr TenderRule SalesTenders[] = {{u"现金", &D::cash, NotZero},    {u"银行卡", &D::bankCard, NotZero},
                                       {u"票券", &D::voucher, NotZero}, {u"其它", &D::other, NotZero},
                                       {u"优惠", &D::discount, NotZero}};
constexpr TenderRule PurchaseTenders[] = {{u"现金", &D::cash, NotZero},
                                          {u"银行卡", &D::bankCard, NotZero},
                                          {u"票券", &D::voucher, NotZero},
                                          {u"其它", &D::other, NotZero}};
constexpr TenderRule CardConsumptionTenders[] = {{u"现金", &D::cash, NotZero},
                                                 {u"储值卡", &D::storedValue, NotZero},
                                                 {u"计次卡", &D::countCard, NotZero}};
constexpr TenderRule TillTenders[] = {{u"现金", &D::cash, NotZero},        {u"银行卡", &D::bankCard, NotZero},
                                      {u"储值卡", &D::storedValue, NotZero}, {u"票券", &D::voucher, NotZero},
                                      {u"其它", &D::other, NotZero},        {u"计次", &D::countCard, NotZero},
                                      {u"优惠", &D::discount, NotZero}};
// Other income and expenses read their cash row from the cash field and write it even when that
// field is zero.
constexpr TenderRule CashAlways[] = {{u"现金", &D::cash, Always}};
// Documents whose amount is what was received or paid in cash.
constexpr TenderRule AmountInCash[] = {{u"现金", &D::amount, Always}};

constexpr LedgerBook In = LedgerBook::Receivables;
constexpr LedgerBook Out = LedgerBook::Payables;

// Every kind in one table; the till's kinds join it here.
constexpr KindRule Kinds[] = {
    {LedgerKind::SalesIssue, In, u"应收", u"销", false, true, MemoRule::GoodsName, u"销：", SalesTenders},
    {LedgerKind::SalesReturn, In, u"应退", u"销", false, true, MemoRule::GoodsName, u"退销：", SalesTenders},
    {LedgerKind::DirectShipSale, In, u"应收", u"销", true, true, MemoRule::GoodsName, u"销：", AmountInCash},
    {LedgerKind::DirectShipSaleReturn, In, u"应退", u"销", true, true, MemoRule::GoodsName, u"退销：", AmountInCash},
    {LedgerKind::OtherIncome, In, u"应收", u"收", false, true, MemoRule::DocumentMemo, u"", CashAlways},
    {LedgerKind::CardRecharge, In, u"应收", u"收", false, true, MemoRule::Credited, u"会员充值,充值金额：",
     AmountInCash},
    {LedgerKind::CardCountTopUp, In, u"应收", u"收", false, true, MemoRule::Fixed, u"会员充次", AmountInCash},
    {LedgerKind::CardConsumption, In, u"应收", u"收", false, true, MemoRule::GoodsName, u"会员消费,消费项目：",
     CardConsumptionTenders},
    {LedgerKind::TillSale, In, u"应收", u"销", false, true, MemoRule::GoodsName, u"销：", TillTenders},
    {LedgerKind::TillReturn, In, u"应退", u"销", false, true, MemoRule::GoodsName, u"退销：", TillTenders},
    {LedgerKind::PurchaseReceipt, Out, u"应付", u"进", false, true, MemoRule::GoodsName, u"进：", PurchaseTenders},
    {LedgerKind::PurchaseReturn, Out, u"应退", u"退", false, true, MemoRule::GoodsName, u"退进：", PurchaseTenders},
    {LedgerKind::Expense, Out, u"应付", u"支", false, false, MemoRule::DocumentMemo, u"", CashAlways},
    {LedgerKind::DirectShipPurchase, Out, u"应付", u"进", true, true, MemoRule::GoodsName, u"调：", AmountInCash},
    {LedgerKind::DirectShipPurchaseReturn, Out, u"应退", u"退", true, true, MemoRule::GoodsName, u"退调：",
     AmountInCash},
};

// A linear search over the fifteen rows of Kinds; a kind added to LedgerKind without a row here
// fails with logic_error the first time it is used.
const KindRule &ruleOf(LedgerKind kind)
{
    const auto rule = std::find_if(std::begin(Kinds), std::end(Kinds), [kind](const KindRule &r) { return r.kind == kind; });
    if (rule == std::end(Kinds))
        throw std::logic_error("a ledger kind without its row in the table of kinds");
    return *rule;
}

QString text(const char16_t *s)
{
    return QString::fromUtf16(s);
}

QString memoOf(const KindRule &rule, const LedgerDocument &document)
{
    switch (rule.memo) {
    case MemoRule::GoodsName:
        // The prefix, one line's goods name, then 等; for example, prefix 销： and goods X give 销：X等.
        return text(rule.memoPrefix) + document.goodsName + QStringLiteral("等");
    case MemoRule::Credited:
        // The credited amount follows the prefix as Decimal::toString renders it.
        return text(rule.memoPrefix) + document.credited.toString();
    case MemoRule::Fixed:
        return text(rule.memoPrefix);
    case MemoRule::DocumentMemo:
        break;
    }
    // DocumentMemo breaks out of the switch to reach this line and takes the document's own memo
    // unchanged.
    return document.memo;
}

} // namespace

LedgerBook bookOf(LedgerKind kind)
{
    return ruleOf(kind).book;
}

QList<LedgerRow> ledgerRows(LedgerKind kind, const LedgerDocument &document)
{
    const KindRule &rule = ruleOf(kind);
    const QString source = text(rule.source);
    const QString memo = memoOf(rule, document);
    // Direct-ship kinds add the on-account part to the document row, while their only tender row
    // carries just the amount. Received 300 with 200 on account gives rows 500 and -300, which
    // leaves 200 on the partner's balance.
    const Decimal documentAmount = document.amount + (rule.onAccountInDocumentRow ? document.onAccount : Decimal());
    QList<LedgerRow> rows{{text(rule.documentGroup), source, documentAmount, memo}};
    for (const TenderRule &tender : rule.tenders) {
        // The value is read through the tender's member pointer. Each tender row is minus the
        // tender, so a sale of 100 paid 60 in cash and 40 by bank card writes 100, -60 and -40,
        // which net to zero.
        const Decimal amount = document.*tender.field;
        // Zero tenders write no row unless the tender's rule is Always; the document row is always
        // written.
        if (tender.written == Written::Always || !amount.isZero())
            rows.append({text(tender.group), source, -amount, memo});
    }
    return rows;
}

void postLedger(QSqlDatabase db, LedgerKind kind, const LedgerDocument &document)
{
    const KindRule &rule = ruleOf(kind);
    // The book picks both the table and its partner column, FClientNO or FProviderNO; the
    // statement text is the same for every document of one book.
    KeptStatement insert(db, rule.book == LedgerBook::Receivables
                                 ? QStringLiteral("insert into ShouKuan(QiJian,FDate,FGroup,FDanZi,FDH,FClientNO,"
                                                  "FJE,FCZY,FMemo,isFlag) values(?,?,?,?,?,?,?,?,?,1)")
                                 : QStringLiteral("insert into FuKuan(QiJian,FDate,FGroup,FDanZi,FDH,FProviderNO,"
                                                  "FJE,FCZY,FMemo,isFlag) values(?,?,?,?,?,?,?,?,?,1)"));
    // Kinds with partnerWritten false, which here is only Expense, bind an empty partner whatever
    // the document holds.
    const QString partner = rule.partnerWritten ? document.partner : QStringLiteral("");
    // Every row shares the document's period, date, number and operator. Each amount is rounded to
    // four places before it is bound.
    for (const LedgerRow &row : ledgerRows(kind, document))
        insert.run({document.period, document.date, row.group, row.source, document.number, partner,
                    QVariant::fromValue(row.amount.rounded(4)), document.operatorName, row.memo});
}
