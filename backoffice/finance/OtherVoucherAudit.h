#pragma once

#include "OtherVoucherKinds.h"
#include "VoucherAudit.h"

#include <QString>

class OtherVoucherData;

namespace OtherVoucherAudit {

// The amount, cash and on-account boxes as the page shows them.
struct Split
{
    QString amount;
    QString cash;
    QString onAccount;
};

// Audits the other-income or expense voucher shown, new or saved. The split is checked first
// (each box a number, amount = cash + on account in exact decimals), so a refused audit writes
// nothing. Then, in one transaction: a saved voucher is claimed (held, and refused when another
// workstation audited, voided or changed it since it was read: it is read again), so two
// workstations cannot both post it; a new one is numbered, the ledger rows are written under
// the voucher's number and the voucher is saved audited. Any failure rolls all of it back, leaves
// the voucher unaudited and says "审核失败！" once the transaction is over.
VoucherAuditResult audit(OtherVoucherData &data, OtherVoucherKind kind, const Split &split);

} // namespace OtherVoucherAudit
