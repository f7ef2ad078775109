#pragma once

#include <QList>
#include <QString>
#include <optional>

// The four manual ledger vouchers. A voucher is no document with lines: it is one row of the
// ledger itself, receivables and receipts in ShouKuan, payables and payments in FuKuan. A
// receivable or payable adds its amount to the partner's balance; a receipt or payment is stored
// negated (its FGroup names the tender), so the balance stays the sum of FJE.
enum class VoucherKind { Receivable, Receipt, Payable, Payment };

inline constexpr int VoucherKindCount = 4;

struct VoucherKindInfo
{
    VoucherKind kind;
    QString name;           // the title, print settings row, template, module right and pick context
    QString dataset;        // the dataset's name in the data module
    QString action;         // the main window's action
    QString caption;        // the window caption the action sets
    QString table;          // ShouKuan or FuKuan
    QString partnerColumn;  // FClientNO or FProviderNO
    QString partnerList;    // what the partner combo lists
    QString partnerTable;   // where the printed partner is read
    QString prefix;         // of the number, shared by the two kinds of a ledger
    QString ledgerGroup;    // "应收" or "应付": the FGroup of the ledger's own vouchers
    QString partnerLabel;
    QString amountLabel;
    QString tenderLabel;    // receipts and payments only
    QString partnerMissing; // the refusal of a voucher without a partner
    QString partnerUnknown; // the refusal of a voucher whose partner is not (or no longer) listed
    bool settles;           // a receipt or payment: the typed amount is stored negated, a tender is chosen
    bool clients;           // its partners are clients, else providers
};

const VoucherKindInfo &voucherKind(VoucherKind kind);
const QList<VoucherKindInfo> &voucherKinds();

// The kind a stored row is, by its table (number prefix) and FGroup; nothing for a prefix that
// numbers no voucher.
std::optional<VoucherKind> voucherKindOf(const QString &number, const QString &group);
