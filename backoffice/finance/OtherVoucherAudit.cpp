#include "OtherVoucherAudit.h"

#include "OtherVoucherData.h"
#include "OtherVoucherSplit.h"
#include "StatementRange.h"

#include "common/db/DataSet.h"
#include "common/db/DocNumbering.h"
#include "common/db/ShownRows.h"
#include "common/db/SqlDates.h"
#include "common/db/Sql.h"
#include "common/db/TransactionGuard.h"
#include "common/posting/Ledger.h"
#include "common/ui/ErrorGuard.h"
#include "common/ui/Prompt.h"

namespace OtherVoucherAudit {

namespace {

const QString Flag = QStringLiteral("isFlag");
const QString Number = QStringLiteral("DH");

struct ClaimedElsewhere
{
    QString refusal;
};
struct NotSaved
{
};
struct BeyondStatement
{
};

// A saved voucher is audited by whoever gets there first, and only as this page read it: the row is
// held for the rest of the transaction and must be open and stored as shown. The save at the end
// writes the split and the mark.
void claim(DataSet &voucher, const OtherVoucherKindInfo &info)
{
    const QVariant id = voucher.value(QStringLiteral("id"));
    if (id.isNull())
        return;
    Sql::requireIdentifier(info.table);
    const QString hold = QStringLiteral("update %1 set isFlag=0 where id=? and isFlag=0").arg(info.table);
    if (Sql::execAffected(voucher.database(), hold, {id}) != 1)
        throw ClaimedElsewhere{VoucherAudit::claimRefusal(voucher.database(), info.table, id)};
    if (ShownRows::changedElsewhere(voucher))
        throw ClaimedElsewhere{VoucherAudit::ChangedElsewhere};
}

LedgerDocument ledgerDocument(const DataSet &voucher, const OtherVoucherKindInfo &info, const VoucherContext &context,
                              const OtherVoucherSplit::Reading &split)
{
    LedgerDocument document;
    document.period = context.period;
    document.operatorName = context.operatorName;
    document.number = voucher.text(Number).trimmed();
    if (info.hasClient)
        document.partner = voucher.text(QStringLiteral("FClientNo")).trimmed();
    document.memo = voucher.text(QStringLiteral("FMemo"));
    document.date = SqlDates::toDate(voucher.value(QStringLiteral("FDate")));
    document.amount = split.amount;
    document.cash = split.cash;
    document.onAccount = split.onAccount;
    return document;
}

// What the rolled-back transaction gave the row in memory goes again: not audited, and without a
// number it never kept.
void undo(DataSet &voucher, const QVariant &numberBefore)
{
    if (!voucher.isEditing())
        return;
    voucher.setValue(Flag, 0);
    voucher.setValue(Number, numberBefore);
}

} // namespace

VoucherAuditResult audit(OtherVoucherData &data, OtherVoucherKind kind, const Split &typed)
{
    const OtherVoucherKindInfo &info = otherVoucherKind(kind);
    Prompt &prompt = Prompt::instance();
    DataSet &voucher = data.vouchers(kind);
    if (!voucher.isOpen() || voucher.currentRow() < 0)
        return VoucherAuditResult::Refused;
    if (voucher.flag(Flag)) {
        prompt.inform(VoucherAudit::AlreadyAudited);
        return VoucherAuditResult::Refused;
    }
    const OtherVoucherSplit::Reading split = OtherVoucherSplit::read(kind, typed.amount, typed.cash, typed.onAccount);
    if (!split.holds()) {
        prompt.inform(split.refusal);
        return VoucherAuditResult::Refused;
    }

    const QVariant numberBefore = voucher.value(Number);
    if (!voucher.isEditing())
        voucher.edit();
    voucher.setValue(QStringLiteral("FJE"), QVariant::fromValue(split.amount));
    voucher.setValue(QStringLiteral("XJ_JE"), QVariant::fromValue(split.cash));
    voucher.setValue(QStringLiteral("GZ_JE"), QVariant::fromValue(split.onAccount));
    const VoucherContext context = data.context();
    try {
        TransactionGuard tx(data.database());
        claim(voucher, info);
        if (voucher.text(Number).trimmed().isEmpty())
            voucher.setValue(Number, DocNumbering::next(data.database(), info.table, Number, info.prefix, context.posId,
                                                        context.period));
        // The ledger first, the voucher last: until the voucher is saved its row stays being
        // edited, so a failure anywhere leaves it as the clerk typed it.
        postLedger(data.database(), info.ledgerKind, ledgerDocument(voucher, info, context, split));
        if (!StatementRange::fits(data.database()))
            throw BeyondStatement{};
        voucher.setValue(Flag, 1);
        if (!voucher.post())
            throw NotSaved{};
        tx.commit();
    } catch (const ClaimedElsewhere &claimed) {
        voucher.cancel();
        voucher.refresh(DataSet::PendingChanges::Refuse);
        prompt.inform(claimed.refusal);
        return VoucherAuditResult::Refused;
    } catch (const BeyondStatement &) {
        undo(voucher, numberBefore);
        prompt.inform(StatementRange::ExceededMessage);
        return VoucherAuditResult::Refused;
    } catch (const NotSaved &) {
        // Its rules said why.
        undo(voucher, numberBefore);
        data.rereadChangedElsewhere(kind);
        return VoucherAuditResult::Refused;
    } catch (...) {
        undo(voucher, numberBefore);
        if (!voucher.isEditing())
            voucher.refresh(DataSet::PendingChanges::Refuse); // saved, then the commit failed
        ErrorGuard::reportCurrentExceptionAs(VoucherAudit::Failed);
        return VoucherAuditResult::Failed;
    }
    prompt.inform(VoucherAudit::Succeeded);
    return VoucherAuditResult::Audited;
}

} // namespace OtherVoucherAudit
