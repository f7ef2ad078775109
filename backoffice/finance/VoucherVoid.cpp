/*
 * Voids the voucher a dataset shows, in this order: no current row, return false silently;
 * audited, refuse with a message; not confirmed, return false; new and unsaved, cancel it; saved,
 * delete it in a transaction only while isFlag is still 0, then refresh. A delete that removes no
 * row is reported as audited.
 */
#include "VoucherVoid.h"

#include "common/db/DataSet.h"
#include "common/db/Sql.h"
#include "common/db/TransactionGuard.h"
#include "common/ui/ErrorGuard.h"
#include "common/ui/Prompt.h"

namespace VoucherVoid {

bool voidShown(DataSet &voucher, VoucherKind kind)
{
    return voidShown(voucher, voucherKind(kind).table);
}

bool voidShown(DataSet &voucher, const QString &table)
{
    Prompt &prompt = Prompt::instance();
    if (!voucher.isOpen() || voucher.currentRow() < 0)
        return false;
    if (voucher.flag(QStringLiteral("isFlag"))) {
        prompt.inform(AuditedCannotVoid);
        return false;
    }
    if (!prompt.confirm(Question))
        return false;
    if (voucher.state() == DataSet::State::Insert) {
        voucher.cancel(); // never saved: nothing to delete
        return true;
    }
    // Pending edits are dropped before the delete, so the refresh after it does not meet them.
    if (voucher.isEditing())
        voucher.cancel();
    const QVariant id = voucher.value(QStringLiteral("id"));
    Sql::requireIdentifier(table);
    int deleted = 0;
    try {
        TransactionGuard tx(voucher.database());
        deleted = Sql::execAffected(voucher.database(),
                                    QStringLiteral("delete from %1 where id=? and isFlag=0").arg(table), {id});
        tx.commit();
    } catch (...) {
        // On failure the dataset is not refreshed and the voucher stays shown.
        ErrorGuard::reportCurrentExceptionAs(QStringLiteral("作废失败！"));
        return false;
    }
    // The refresh runs even when nothing was deleted, so the page then shows the row as it now is.
    voucher.refresh(DataSet::PendingChanges::Refuse);
    if (deleted == 0) {
        prompt.inform(AuditedCannotVoid);
        return false;
    }
    return true;
}

} // namespace VoucherVoid
