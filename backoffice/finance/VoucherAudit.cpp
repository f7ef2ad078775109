#include "VoucherAudit.h"

#include "VoucherAmount.h"
#include "VoucherRules.h"

#include "common/db/DataSet.h"
#include "common/db/ShownRows.h"
#include "common/db/Sql.h"
#include "common/db/TransactionGuard.h"
#include "common/text/Decimal.h"
#include "common/ui/ErrorGuard.h"
#include "common/ui/Prompt.h"

namespace VoucherAudit {

namespace {

const QString Flag = QStringLiteral("isFlag");
const QString Number = QStringLiteral("FDH");
const QString Amount = QStringLiteral("FJE");

// What the audited row keeps: minus the typed amount on a receipt or payment (0 for none), the
// row's own amount otherwise. Read by the rule of the amount box again, whoever filled the row.
std::optional<QVariant> amountToStore(const DataSet &voucher, const VoucherKindInfo &info, const QString &typedAmount)
{
    const VoucherAmount amount = VoucherAmount::read(info.settles ? QVariant(typedAmount) : voucher.value(Amount));
    if (!amount.valid)
        return std::nullopt;
    if (info.settles)
        return QVariant::fromValue(-amount.amount.value_or(Decimal()));
    return amount.amount ? QVariant::fromValue(*amount.amount) : QVariant();
}

// Whatever the rolled-back transaction gave the row in memory goes again, so the voucher reads as
// it did: not audited, and without a number it never kept.
void undo(DataSet &voucher, const QVariant &numberBefore)
{
    if (!voucher.isEditing())
        return;
    voucher.setValue(Flag, 0);
    voucher.setValue(Number, numberBefore);
}

} // namespace

QString claimRefusal(QSqlDatabase db, const QString &table, const QVariant &id)
{
    Sql::requireIdentifier(table);
    const bool exists = Sql::scalar(db, QStringLiteral("select count(*) from %1 where id=?").arg(table), {id}).toInt() > 0;
    return exists ? AlreadyAudited : Gone;
}

VoucherAuditResult audit(DataSet &voucher, VoucherKind kind, const QString &typedAmount)
{
    const VoucherKindInfo &info = voucherKind(kind);
    Prompt &prompt = Prompt::instance();
    if (!voucher.isOpen() || voucher.currentRow() < 0)
        return VoucherAuditResult::Refused;
    if (voucher.flag(Flag)) {
        prompt.inform(AlreadyAudited);
        return VoucherAuditResult::Refused;
    }
    const QString refusal = partnerRefusal(voucher.database(), kind, voucher.text(info.partnerColumn));
    if (!refusal.isEmpty()) {
        prompt.inform(refusal);
        return VoucherAuditResult::Refused;
    }
    const std::optional<QVariant> amount = amountToStore(voucher, info, typedAmount);
    if (!amount) {
        prompt.inform(VoucherAmount::refusal(kind));
        return VoucherAuditResult::Refused;
    }

    const QVariant numberBefore = voucher.value(Number);
    if (!voucher.isEditing())
        voucher.edit();
    voucher.setValue(Amount, *amount);
    // The save claims the voucher: its rules hold the stored row, refuse one audited or voided
    // elsewhere, and write only while the row holds what this page showed, so two workstations
    // cannot both audit it and what is audited is what the clerk saw.
    voucher.setValue(Flag, 1);
    bool saved = false;
    try {
        TransactionGuard tx(voucher.database());
        saved = voucher.post();
        if (saved)
            tx.commit();
    } catch (...) {
        undo(voucher, numberBefore);
        if (!voucher.isEditing())
            voucher.refresh(DataSet::PendingChanges::Refuse); // saved, then the commit failed
        ErrorGuard::reportCurrentExceptionAs(Failed);
        return VoucherAuditResult::Failed;
    }
    if (!saved) {
        if (!ShownRows::rereadIfChangedElsewhere(voucher))
            undo(voucher, numberBefore);
        return VoucherAuditResult::Refused;
    }
    prompt.inform(Succeeded);
    return VoucherAuditResult::Audited;
}

} // namespace VoucherAudit
