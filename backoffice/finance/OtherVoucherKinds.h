#pragma once

#include "common/posting/Ledger.h"

#include <QList>
#include <QString>

// Other income and expenses: vouchers of their own tables (QTShouRu, QTZhiChu), one row each,
// whose amount is split into a part settled in cash and a part put on account. Their audit writes
// the rows of the receivables (income, on the client) or payables (expense, on no provider) ledger.
enum class OtherVoucherKind { Income, Expense };

struct OtherVoucherKindInfo
{
    OtherVoucherKind kind;
    int page;             // of the finance window's notebook
    QString name;         // title, print settings row, template, module right
    QString dataset;      // the dataset's name in the data module
    QString action;       // the main window's action
    QString caption;      // the window caption the action sets
    QString table;        // QTShouRu or QTZhiChu
    QString prefix;       // of the number: QS or QZ
    QString typeColumn;   // SR_Type or ZC_Type
    QString typeCategory; // FeiYongMsg.LB of its types: 收入类 or 费用类
    QString typeLabel;    // 收入类型： / 支出类型：
    QString typeVariable; // the print's variable holding the type: 收入类型 / 支出类型
    QString amountLabel;  // 收入金额： / 支出金额：
    QString mismatch;     // the refusal of a split that does not add up
    LedgerKind ledgerKind;
    bool hasClient; // income names its client
};

const OtherVoucherKindInfo &otherVoucherKind(OtherVoucherKind kind);
const QList<OtherVoucherKindInfo> &otherVoucherKinds();
