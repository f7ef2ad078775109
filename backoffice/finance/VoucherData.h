#pragma once

#include "VoucherContext.h"
#include "VoucherKinds.h"

#include <QSqlDatabase>
#include <array>
#include <memory>

class DataSet;

// The voucher datasets of the finance window, one per kind, with their rules, and the partner
// datasets their prints read. All on the store connection.
class VoucherData
{
public:
    VoucherData(QSqlDatabase db, VoucherContextSource context);
    ~VoucherData();

    QSqlDatabase database() const { return m_db; }
    VoucherContext context() const { return m_context(); }

    DataSet &vouchers(VoucherKind kind) const { return *m_vouchers[int(kind)]; }
    DataSet &ADO_YingShou() const { return vouchers(VoucherKind::Receivable); }
    DataSet &ADO_ShiShou() const { return vouchers(VoucherKind::Receipt); }
    DataSet &ADO_YingFu() const { return vouchers(VoucherKind::Payable); }
    DataSet &ADO_ShiFu() const { return vouchers(VoucherKind::Payment); }
    DataSet &ADO_ClientMsg() const { return *m_clients; }
    DataSet &ADO_ProviderMsg() const { return *m_providers; }

    // The kind's vouchers of the current period, on the last one. The receipt and payment lists
    // hold every other row of the period's ledger too: the tender rows of audited documents.
    void openPeriod(VoucherKind kind);
    // The kind's rows of one number only, as a report opens a voucher to be read.
    void openNumber(VoucherKind kind, const QString &number);
    // The partner of the voucher shown, read for its print; open (maybe empty) afterwards.
    DataSet &openPartner(VoucherKind kind);

private:
    QString kindCondition(VoucherKind kind) const;

    QSqlDatabase m_db;
    VoucherContextSource m_context;
    std::array<std::unique_ptr<DataSet>, VoucherKindCount> m_vouchers;
    std::unique_ptr<DataSet> m_clients;
    std::unique_ptr<DataSet> m_providers;
};
