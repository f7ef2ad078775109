/*
 * Builds one dataset per voucher kind on the shared connection, plus two read-only partner
 * datasets for the prints. Each voucher dataset is limited by kindCondition to its ledger's own
 * rows or to its settlements, and gets its rules when it is built. openPeriod and openNumber close
 * a kind's dataset and reopen it with a narrower query; openPartner reads the partner of that
 * dataset's current row. The period is asked of the context source at each call, not kept.
 */
#include "VoucherData.h"

#include "VoucherRules.h"

#include "common/db/DataSet.h"

VoucherData::VoucherData(QSqlDatabase db, VoucherContextSource context)
    : m_db(db)
    , m_context(std::move(context))
    , m_clients(std::make_unique<DataSet>(db))
    , m_providers(std::make_unique<DataSet>(db))
{
    for (const VoucherKindInfo &info : voucherKinds()) {
        // Until openPeriod or openNumber runs, a kind's query covers every period of its table.
        auto set = std::make_unique<DataSet>(db);
        set->setObjectName(info.dataset);
        set->setSql(QStringLiteral("select * from %1 where %2").arg(info.table, kindCondition(info.kind)));
        set->setParam(QStringLiteral("FGroup"), info.ledgerGroup);
        // The rules are given the context source itself, not one VoucherContext read now.
        attachVoucherRules(*set, info.kind, db, m_context);
        // Stored at int(kind), so vouchers(kind) finds it by the same enum value.
        m_vouchers[int(info.kind)] = std::move(set);
    }
    m_clients->setObjectName(QStringLiteral("ADO_ClientMsg"));
    m_clients->setReadOnly(true);
    m_providers->setObjectName(QStringLiteral("ADO_ProviderMsg"));
    m_providers->setReadOnly(true);
}

VoucherData::~VoucherData() = default;

// A ledger's own vouchers carry its FGroup; every other row of the ledger is a settlement.
QString VoucherData::kindCondition(VoucherKind kind) const
{
    // For a receipt, whose ledgerGroup is 应收, this selects every ShouKuan row whose FGroup is not
    // 应收, so tender rows of other documents are listed too.
    return voucherKind(kind).settles ? QStringLiteral("FGroup <> :FGroup") : QStringLiteral("FGroup = :FGroup");
}

void VoucherData::openPeriod(VoucherKind kind)
{
    const VoucherKindInfo &info = voucherKind(kind);
    DataSet &set = vouchers(kind);
    // The dataset is closed before its query and parameters change and is opened again afterwards.
    set.close();
    set.setSql(QStringLiteral("select * from %1 where %2 and QiJian = :QiJian order by id").arg(info.table, kindCondition(kind)));
    set.setParam(QStringLiteral("FGroup"), info.ledgerGroup);
    set.setParam(QStringLiteral("QiJian"), context().period);
    set.open();
    // Since rows are ordered by id, the newest voucher of the period is the one shown.
    set.last();
}

void VoucherData::openNumber(VoucherKind kind, const QString &number)
{
    const VoucherKindInfo &info = voucherKind(kind);
    DataSet &set = vouchers(kind);
    set.close();
    set.setSql(QStringLiteral("select * from %1 where %2 and FDH = :FDH order by id").arg(info.table, kindCondition(kind)));
    set.setParam(QStringLiteral("FGroup"), info.ledgerGroup);
    set.setParam(QStringLiteral("FDH"), number.trimmed());
    set.open();
    set.first();
}

DataSet &VoucherData::openPartner(VoucherKind kind)
{
    const VoucherKindInfo &info = voucherKind(kind);
    // Receivables and receipts share m_clients, and payables and payments share m_providers, so
    // reopening one kind's partner replaces the other kind's.
    DataSet &partner = info.clients ? *m_clients : *m_providers;
    const DataSet &set = vouchers(kind);
    partner.close();
    partner.setSql(QStringLiteral("select * from %1 where FNO = :FNO").arg(info.partnerTable));
    // When no voucher row is current, FNO is empty, so the partner dataset opens with no row.
    partner.setParam(QStringLiteral("FNO"), set.currentRow() >= 0 ? set.text(info.partnerColumn).trimmed() : QString());
    partner.open();
    return partner;
}
