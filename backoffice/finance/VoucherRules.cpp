#include "VoucherRules.h"

#include "StatementRange.h"
#include "VoucherAudit.h"

#include "common/db/DataSet.h"
#include "common/db/DocNumbering.h"
#include "common/db/ServerClock.h"
#include "common/db/ShownRows.h"
#include "common/db/Sql.h"
#include "common/ui/Prompt.h"

#include <QSqlQuery>

namespace {

void stampNew(DataSet &voucher, const VoucherKindInfo &info, QSqlDatabase db, const VoucherContext &context)
{
    voucher.setValue(QStringLiteral("QiJian"), context.period);
    // A payment's tender is chosen on its page; a receipt's default is overwritten there.
    if (info.kind != VoucherKind::Payment)
        voucher.setValue(QStringLiteral("FGroup"), info.ledgerGroup);
    voucher.setValue(QStringLiteral("FDate"), serverNow(db).date());
    voucher.setValue(QStringLiteral("FCZY"), context.operatorName);
}

// Why a saved voucher may no longer be written: another workstation audited or voided it since it
// was shown here. The statement holds the row until the save ends, so no audit slips in between.
QString closedElsewhere(const DataSet &voucher, const VoucherKindInfo &info, QSqlDatabase db)
{
    const QVariant id = voucher.value(QStringLiteral("id"));
    if (id.isNull())
        return {};
    Sql::requireIdentifier(info.table);
    if (Sql::execAffected(db, QStringLiteral("update %1 set isFlag=0 where id=? and isFlag=0").arg(info.table), {id}) == 1)
        return {};
    return VoucherAudit::claimRefusal(db, info.table, id);
}

// Whether the statement still adds up with what the post writes: the voucher's amount on its
// partner, instead of what its row held (on the partner it held) before.
bool statementFits(DataSet &voucher, const VoucherKindInfo &info, QSqlDatabase db)
{
    const QString amount = QStringLiteral("FJE");
    const bool inserted = voucher.state() == DataSet::State::Insert;
    if (!inserted && !voucher.isChanged(amount) && !voucher.isChanged(info.partnerColumn))
        return true;
    bool ok = false;
    const Decimal written = Decimal::fromVariant(voucher.value(amount), &ok);
    if (!ok)
        return true; // no amount: the audit refuses it by the amount box's rule
    if (inserted && written.isZero())
        return true;
    QList<StatementRange::Change> changes{{info.table, voucher.text(info.partnerColumn).trimmed(), written}};
    const QVariant id = voucher.value(QStringLiteral("id"));
    if (!inserted && !id.isNull()) {
        QSqlQuery stored = Sql::exec(db, QStringLiteral("select FJE, %1 from %2 where id=?").arg(info.partnerColumn, info.table), {id});
        if (stored.next())
            changes.append({info.table, stored.value(1).toString().trimmed(), -Decimal::fromVariant(stored.value(0), &ok)});
    }
    return StatementRange::fits(db, changes);
}

void checkBeforePost(DataSet &voucher, const VoucherKindInfo &info, QSqlDatabase db, const VoucherContext &context)
{
    if (const QString refusal = closedElsewhere(voucher, info, db); !refusal.isEmpty()) {
        Prompt::instance().inform(refusal);
        throw AbortPost();
    }
    if (voucher.text(info.partnerColumn).trimmed().isEmpty()) {
        Prompt::instance().inform(info.partnerMissing);
        throw AbortPost();
    }
    if (!statementFits(voucher, info, db)) {
        Prompt::instance().inform(StatementRange::ExceededMessage);
        throw AbortPost();
    }
    if (voucher.text(QStringLiteral("FDH")).trimmed().isEmpty())
        voucher.setValue(QStringLiteral("FDH"), DocNumbering::next(db, info.table, QStringLiteral("FDH"), info.prefix,
                                                                   context.posId, context.period));
    if (info.kind == VoucherKind::Payable)
        voucher.setValue(QStringLiteral("FGroup"), info.ledgerGroup);
}

} // namespace

void attachVoucherRules(DataSet &vouchers, VoucherKind kind, QSqlDatabase db, VoucherContextSource context)
{
    const VoucherKindInfo &info = voucherKind(kind);
    vouchers.setUpdateTable(info.table);
    vouchers.afterInsert = [&info, db, context](DataSet &voucher) { stampNew(voucher, info, db, context()); };
    vouchers.beforePost = [&info, db, context](DataSet &voucher) { checkBeforePost(voucher, info, db, context()); };
    ShownRows::guard(vouchers, [] {
        Prompt::instance().inform(VoucherAudit::ChangedElsewhere);
        throw AbortPost();
    });
}

QString partnerRefusal(QSqlDatabase db, VoucherKind kind, const QString &partner)
{
    const VoucherKindInfo &info = voucherKind(kind);
    if (partner.trimmed().isEmpty())
        return info.partnerMissing;
    Sql::requireIdentifier(info.partnerList);
    const QVariant found =
        Sql::scalar(db, QStringLiteral("select count(*) from %1 where FNo=?").arg(info.partnerList), {partner.trimmed()});
    return found.toInt() > 0 ? QString() : info.partnerUnknown;
}
