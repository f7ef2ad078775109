#pragma once

#include "OtherVoucherKinds.h"
#include "VoucherContext.h"

#include <QSqlDatabase>
#include <QStringList>
#include <array>
#include <memory>

class DataSet;

// The other-income and expense datasets of the finance window (ADO_QTShouRu, ADO_QTZhiChu) with
// their rules, and the client dataset the income print reads. All on the store connection.
// A new row is stamped with the period, the server's date and the operator; a save numbers a row
// without a number ("QS" / "QZ") and refuses to write over a voucher another workstation has
// audited meanwhile.
class OtherVoucherData
{
public:
    OtherVoucherData(QSqlDatabase db, VoucherContextSource context);
    ~OtherVoucherData();

    QSqlDatabase database() const { return m_db; }
    VoucherContext context() const { return m_context(); }

    DataSet &vouchers(OtherVoucherKind kind) const { return *m_vouchers[int(kind)]; }
    DataSet &ADO_QTShouRu() const { return vouchers(OtherVoucherKind::Income); }
    DataSet &ADO_QTZhiChu() const { return vouchers(OtherVoucherKind::Expense); }

    // The period's vouchers of the kind, on the last one.
    void openPeriod(OtherVoucherKind kind);
    // The one voucher of a number, as a report opens it to be read.
    void openNumber(OtherVoucherKind kind, const QString &number);
    // The types of the kind (FeiYongMsg names of its category).
    QStringList types(OtherVoucherKind kind) const;
    // The client of the income shown, for its print; open (maybe empty) afterwards.
    DataSet &openClient();

    // Saves the voucher being entered in a transaction of its own (a new one takes its number
    // there). False when it was refused or failed; the clerk has been told, after the rollback.
    bool save(OtherVoucherKind kind);

    // After a refused save: a voucher another workstation changed, audited or voided since it was
    // read here is read again, what was typed into it given up (the clerk was told). Whether it was.
    bool rereadChangedElsewhere(OtherVoucherKind kind);

private:
    void beforePost(DataSet &voucher, const OtherVoucherKindInfo &info);

    QSqlDatabase m_db;
    VoucherContextSource m_context;
    std::array<std::unique_ptr<DataSet>, 2> m_vouchers;
    std::unique_ptr<DataSet> m_clients;
};
