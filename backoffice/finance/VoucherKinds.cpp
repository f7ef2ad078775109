/*
 * Holds the one table that describes the four voucher kinds, built once on first use and kept in
 * enum order. voucherKind finds a kind's entry by its enum value. voucherKindOf maps a stored
 * row's number prefix and FGroup back to a kind. Both depend on that order: the index equals the
 * enum value, and each ledger's own kind comes just before its settling kind.
 */
#include "VoucherKinds.h"

namespace {

const QString Clients = QStringLiteral("ShouKuan");
const QString Providers = QStringLiteral("FuKuan");

QList<VoucherKindInfo> build()
{
    const QString clientMissing = QStringLiteral("客户不能为空！请选择！");
    const QString providerMissing = QStringLiteral("供应商不能为空！请选择！");
    const QString clientUnknown = QStringLiteral("客户不存在！请重新选择！");
    const QString providerUnknown = QStringLiteral("供应商不存在！请重新选择！");
    // The entries follow the enum order and end with settles and clients. Receivable and Receipt
    // share ShouKuan, the prefix YS and the group 应收; Payable and Payment share FuKuan, YF and 应付.
    return {
        {VoucherKind::Receivable, QStringLiteral("应收账款单"), QStringLiteral("ADO_YingShou"), QStringLiteral("A_CW_YingShou"),
         QStringLiteral("财务管理-【应收账款单】"), Clients, QStringLiteral("FClientNO"), QStringLiteral("ClientMsg_List"),
         QStringLiteral("ClientMsg"), QStringLiteral("YS"), QStringLiteral("应收"), QStringLiteral("客户名称："),
         QStringLiteral("应收金额："), {}, clientMissing, clientUnknown, false, true},
        {VoucherKind::Receipt, QStringLiteral("收款单"), QStringLiteral("ADO_ShiShou"), QStringLiteral("A_CW_ShiShou"),
         QStringLiteral("财务管理-【收款单】"), Clients, QStringLiteral("FClientNO"), QStringLiteral("ClientMsg_List"),
         QStringLiteral("ClientMsg"), QStringLiteral("YS"), QStringLiteral("应收"), QStringLiteral("客户名称："),
         QStringLiteral("实收金额："), QStringLiteral("收款方式："), clientMissing, clientUnknown, true, true},
        {VoucherKind::Payable, QStringLiteral("应付账款单"), QStringLiteral("ADO_YingFu"), QStringLiteral("A_CW_YingFu"),
         QStringLiteral("财务管理-【应付账款单】"), Providers, QStringLiteral("FProviderNO"), QStringLiteral("ProviderMsg"),
         QStringLiteral("ProviderMsg"), QStringLiteral("YF"), QStringLiteral("应付"), QStringLiteral("供 应 商："),
         QStringLiteral("应付金额："), {}, providerMissing, providerUnknown, false, false},
        {VoucherKind::Payment, QStringLiteral("付款单"), QStringLiteral("ADO_ShiFu"), QStringLiteral("A_CW_ShiFu"),
         QStringLiteral("财务管理-【付款单】"), Providers, QStringLiteral("FProviderNO"), QStringLiteral("ProviderMsg"),
         QStringLiteral("ProviderMsg"), QStringLiteral("YF"), QStringLiteral("应付"), QStringLiteral("供 应 商："),
         QStringLiteral("实付金额："), QStringLiteral("付款方式："), providerMissing, providerUnknown, true, false},
    };
}

} // namespace

const QList<VoucherKindInfo> &voucherKinds()
{
    // This is a function-local static, so build runs once, on the first call, and every later call
    // returns the same list.
    static const QList<VoucherKindInfo> all = build();
    return all;
}

const VoucherKindInfo &voucherKind(VoucherKind kind)
{
    // This works only while the list's order matches VoucherKind's values 0 to 3.
    return voucherKinds()[int(kind)];
}

std::optional<VoucherKind> voucherKindOf(const QString &number, const QString &group)
{
    // The number is trimmed, and its first two characters are uppercased, so " ys0012" gives "YS".
    // A number shorter than two characters matches no prefix.
    const QString prefix = number.trimmed().left(2).toUpper();
    for (const VoucherKindInfo &info : voucherKinds()) {
        // The first entry with a matching prefix is the ledger's own kind, since Receivable comes
        // before Receipt and Payable before Payment.
        if (info.prefix != prefix)
            continue;
        // The ledger's own vouchers come first in the list, its settlements right after them.
        return group.trimmed() == info.ledgerGroup ? info.kind : VoucherKind(int(info.kind) + 1);
    }
    // For example, "YS0012" with the group 应收 gives Receivable, and with the group 现金 gives
    // Receivable plus one, which is Receipt; "XX01" reaches this line and gives nothing.
    return std::nullopt;
}
