#include "VoucherAudit.h"

#include "VoucherAmount.h"
#include "VoucherRules.h"

#include "common/db/DataSet.h"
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

struct ClaimedElsewhere
{
    QString refusal;
};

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

// A saved voucher is marked by whoever gets there first; a new one is seen by nobody else yet.
// The mark writes the amount, the partner and a receipt's tender as this page holds them:
// another workstation may have saved its own meanwhile, and what is audited is what the clerk saw.
void claim(DataSet &voucher, const VoucherKindInfo &info)
{
    const QVariant id = voucher.value(QStringLiteral("id"));
    if (id.isNull())
        return;
    QStringList columns{Amount, info.partnerColumn};
    if (info.settles)
        columns << QStringLiteral("FGroup");
    QVariantList values;
    for (const QString &column : columns)
        values << voucher.value(column);
    values << id;
    Sql::requireIdentifier(info.table);
    const QString sql = QStringLiteral("update %1 set isFlag=1, %2=? where id=? and isFlag=0")
                            .arg(info.table, columns.join(QStringLiteral("=?, ")));
    if (Sql::execAffected(voucher.database(), sql, values) != 1)
        throw ClaimedElsewhere{claimRefusal(voucher.database(), info.table, id)};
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
    try {
        TransactionGuard tx(voucher.database());
        claim(voucher, info);
        voucher.setValue(Flag, 1);
        if (!voucher.post()) {
            tx.rollback();
            undo(voucher, numberBefore);
            return VoucherAuditResult::Refused;
        }
        tx.commit();
    } catch (const ClaimedElsewhere &claimed) {
        voucher.cancel();
        voucher.refresh(DataSet::PendingChanges::Refuse);
        prompt.inform(claimed.refusal);
        return VoucherAuditResult::Refused;
    } catch (...) {
        undo(voucher, numberBefore);
        ErrorGuard::reportCurrentExceptionAs(Failed);
        return VoucherAuditResult::Failed;
    }
    prompt.inform(Succeeded);
    return VoucherAuditResult::Audited;
}

} // namespace VoucherAudit
