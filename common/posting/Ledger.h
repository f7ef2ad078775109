#pragma once

#include "common/text/Decimal.h"

#include <QDate>
#include <QList>
#include <QSqlDatabase>
#include <QString>

// The money side of an audited document: rows of the receivables ledger (ShouKuan, clients and
// member cards) or the payables ledger (FuKuan, providers). One row carries the document's amount
// (negative on returns), one row per tender carries minus the tender, so the balance of a partner
// or card is the sum of its rows and a document paid in full nets to zero.

enum class LedgerBook { Receivables /* ShouKuan */, Payables /* FuKuan */ };

enum class LedgerKind {
    // Receivables
    SalesIssue,           // 销售出库
    SalesReturn,          // 销售退货
    DirectShipSale,       // 调货销售
    DirectShipSaleReturn, // 调销退货
    OtherIncome,          // 其它收入
    CardRecharge,         // 会员充值
    CardCountTopUp,       // 会员充次
    CardConsumption,      // 会员消费
    TillSale,             // 销售出库 of a till bill
    TillReturn,           // 销售退货 of a till bill
    // Payables
    PurchaseReceipt,          // 采购入库
    PurchaseReturn,           // 采购退货
    Expense,                  // 费用支出
    DirectShipPurchase,       // 调货入库
    DirectShipPurchaseReturn, // 调货退货
};

// The values of one document, named by meaning. Which column of the document feeds which field:
//
//   sales issue, sales return        number DH, date FDate, partner FClientNO, amount FJE,
//   (XS_OutDepot_M)                  cash XJ_JE, bankCard XY_JE, voucher PJ_JE, other QT_JE,
//                                    discount YH_JE
//   direct-ship sale and its return  partner FClientNO, amount SKJinE (received; also its cash row),
//   (TiaoXiao_M)                     onAccount SKJZJE; the document row is amount + onAccount
//   direct-ship purchase and return  partner FProvider, amount FKJinE (paid; also its cash row),
//                                    onAccount FKJZJE; the document row is amount + onAccount
//   other income (QTShouRu)          partner FClientNo, amount FJE, cash XJ_JE, memo FMemo
//   expense (QTZhiChu)               amount FJE, cash XJ_JE, memo FMemo; no partner is written
//   card recharge (ICChuZhi)         partner FCardNo, amount FSS_JinE (paid; also its cash row),
//                                    credited FCZ_JinE (named in the memo)
//   card count top-up (ICJiCi_M)     partner FCardNo, amount FSS_JinE (also its cash row)
//   card consumption (ICXiaoFei_M)   partner FCardNo, amount FSS_JinE, cash FXJ_JE,
//                                    storedValue FCZ_JE, countCard FJC_JE; goodsName from its lines
//   till sale and return             partner FClientNO, amount YS_JE (the line total: the discount
//   (XS_OutDepot_M of the till)      is a row of its own), cash XJ_JE (cash kept), bankCard XY_JE,
//                                    storedValue CZ_JE, voucher PJ_JE, other QT_JE, countCard
//                                    JC_JE, discount YH_JE
//   purchase receipt and return      partner FProvider, amount FJE, cash FK_JE, bankCard XY_JE,
//   (CG_GoDepot_M)                   voucher PJ_JE, other QT_JE (its amount is already net of the
//                                    discount, which writes no row)
//
// period is the current period (CurQiJian), operatorName the current operator's name, goodsName
// the name of one line's goods for the memo ("…等": and others). An empty value counts as 0.
struct LedgerDocument
{
    QString period;
    QString number;
    QString partner;
    QString operatorName;
    QString goodsName;
    QString memo;
    QDate date;
    Decimal amount;
    Decimal cash;
    Decimal bankCard;
    Decimal voucher;
    Decimal other;
    Decimal discount;
    Decimal storedValue;
    Decimal countCard;
    Decimal onAccount;
    Decimal credited;
};

// One ledger row: FGroup, FDanZi, FJE, FMemo.
struct LedgerRow
{
    QString group;
    QString source;
    Decimal amount;
    QString memo;

    friend bool operator==(const LedgerRow &, const LedgerRow &) = default;
};

LedgerBook bookOf(LedgerKind kind);

// The rows of a document in the order they are written: the document row first, then the tenders.
QList<LedgerRow> ledgerRows(LedgerKind kind, const LedgerDocument &document);

// Writes the document's rows into its book, every value bound, isFlag 1. It never begins or ends a
// transaction: an audit calls it inside its own, and a voucher without one keeps the rows written
// before a failure.
void postLedger(QSqlDatabase db, LedgerKind kind, const LedgerDocument &document);
