#pragma once

#include "VoucherContext.h"
#include "VoucherKinds.h"

#include <QSqlDatabase>

class DataSet;

// The rules of a voucher dataset. A new row is stamped with the period, today's server date, the
// operator and (except on payments) its ledger's own FGroup. A post of a saved voucher that another
// workstation has audited meanwhile is refused ("单据已经审核！"), so an audited row is never written
// over. A post needs a partner and then numbers a row without a number, so a refused row takes
// none; payables are always saved as "应付".
// Posts run inside a transaction: the number is taken there.
void attachVoucherRules(DataSet &vouchers, VoucherKind kind, QSqlDatabase db, VoucherContextSource context);

// Why the partner the voucher names cannot take it: none named, or one the voucher's partner list
// does not hold (deleted since it was chosen). Empty when it can.
QString partnerRefusal(QSqlDatabase db, VoucherKind kind, const QString &partner);
