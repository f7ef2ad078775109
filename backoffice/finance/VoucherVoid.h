#pragma once

#include "VoucherKinds.h"

#include <QString>

class DataSet;

namespace VoucherVoid {

inline const QString AuditedCannotVoid = QStringLiteral("此单据已审核，不能作废！");
inline const QString Question = QStringLiteral("确认作废本单据吗？");

// Voids the voucher the dataset shows: refused once audited, asked for before anything is
// written, then a saved voucher is deleted while it is still open (one audited meanwhile on
// another workstation is kept) and a new one is dropped. True when the voucher went; every
// message has been said.
bool voidShown(DataSet &voucher, VoucherKind kind);
// The same for a voucher kept in a table of its own (other income, expenses).
bool voidShown(DataSet &voucher, const QString &table);

} // namespace VoucherVoid
