#pragma once

#include "VoucherKinds.h"

#include <QSqlDatabase>
#include <QString>
#include <QVariant>

class DataSet;

// What became of a voucher's audit. Every message has been said by the time it returns, after the
// audit's transaction ended.
enum class VoucherAuditResult {
    Audited,
    Refused, // audited already, or its partner cannot take it: nothing changed, the voucher stays editable
    Failed,  // rolled back; the voucher stays editable
};

namespace VoucherAudit {

inline const QString AlreadyAudited = QStringLiteral("单据已经审核！");
inline const QString Succeeded = QStringLiteral("审核成功！");
inline const QString Failed = QStringLiteral("审核失败！");
inline const QString Gone = QStringLiteral("此单据已不存在！");
// A voucher another workstation changed after this page read it: the page reads it again.
inline const QString ChangedElsewhere = QStringLiteral("此单据已被其他工作站修改，已重新读取！");

// Why a saved voucher could not be claimed for its audit: another workstation audited it
// (AlreadyAudited) or voided it (Gone) meanwhile.
QString claimRefusal(QSqlDatabase db, const QString &table, const QVariant &id);

// Audits the voucher the dataset shows, new or saved. The partner and the amount are checked
// first, so a refused audit leaves the voucher as it was. A receipt or payment stores minus
// `typedAmount` (its page shows the amount positive; empty counts 0); the other kinds store the
// amount their row holds. Either is read by the rule of VoucherAmount: what is no number in range
// is refused with the page's words. Then, in one transaction, the row is saved audited, a new one
// numbered; a saved one only while it is stored as the page read it (not audited, voided or
// changed elsewhere: the dataset then reads it again), so two workstations cannot both audit it.
VoucherAuditResult audit(DataSet &voucher, VoucherKind kind, const QString &typedAmount = {});

} // namespace VoucherAudit
