/*
 * Holds the fixed settings of the two other-voucher kinds in one list that is built on first use,
 * and looks up a kind by its position in that list.
 */
#include "OtherVoucherKinds.h"

const QList<OtherVoucherKindInfo> &otherVoucherKinds()
{
    // The entries must stay in the enum's order, Income then Expense, because otherVoucherKind
    // looks a kind up by its position in this list.
    static const QList<OtherVoucherKindInfo> all{
        {OtherVoucherKind::Income, 4, QStringLiteral("其它收入单"), QStringLiteral("ADO_QTShouRu"),
         QStringLiteral("A_CW_QTShouRu"), QStringLiteral("财务管理-【其它收入单】"), QStringLiteral("QTShouRu"),
         QStringLiteral("QS"), QStringLiteral("SR_Type"), QStringLiteral("收入类"), QStringLiteral("收入类型："),
         QStringLiteral("收入类型"), QStringLiteral("收入金额："), QStringLiteral("现金结算与挂账金额之和与收入金额不符！"),
         LedgerKind::OtherIncome, true},
        {OtherVoucherKind::Expense, 5, QStringLiteral("费用支出单"), QStringLiteral("ADO_QTZhiChu"),
         QStringLiteral("A_CW_QTZhiChu"), QStringLiteral("财务管理-【费用支出单】"), QStringLiteral("QTZhiChu"),
         QStringLiteral("QZ"), QStringLiteral("ZC_Type"), QStringLiteral("费用类"), QStringLiteral("支出类型："),
         QStringLiteral("支出类型"), QStringLiteral("支出金额："), QStringLiteral("现金结算与挂账金额之和与支出金额不符！"),
         LedgerKind::Expense, false},
    };
    return all;
}

const OtherVoucherKindInfo &otherVoucherKind(OtherVoucherKind kind)
{
    // The lookup has no range check: int(kind) must be 0 or 1.
    return otherVoucherKinds()[int(kind)];
}
