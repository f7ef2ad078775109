#pragma once

#include "VoucherKinds.h"
#include "backoffice/masterdata/PickCaller.h"
#include "common/db/Lookups.h"

#include "VoucherPageFrame.h"

#include <functional>
#include <optional>

class DataSet;
class KeyedComboBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class TFM_BasicSet;
class VoucherData;

// A page of the finance window holding one voucher kind: browsing the period's vouchers, new,
// void, audit, print, the partner picker, Enter to the next box, and the audited (or read-only)
// voucher shown with its boxes disabled. On receipts and payments the amount box is not bound to
// the row: it shows the amount positive, and the row keeps it negated. Every amount box is read by
// the rule of VoucherAmount: what is no amount is refused as the voucher is left, audited or
// printed, and stays in the box to be put right. The tender box offers its list only.
class VoucherPage : public VoucherPageFrame, public PickTarget
{
    Q_OBJECT
public:
    using FillCombo = std::function<std::optional<Lookups::KeyedItems>(const QString &table)>;

    VoucherPage(VoucherData &data, VoucherKind kind, TFM_BasicSet &picker, FillCombo fillCombo,
                QWidget *parent = nullptr);
    ~VoucherPage() override;

    VoucherKind kind() const { return m_kind; }
    // The page comes into view: the period's vouchers, or in read-only mode the voucher a report
    // loaded, kept as it is.
    void showPage(bool readOnly);
    // The amount as the page shows it, which the print carries.
    QString shownAmount() const;

    PickOutcome pickClient(const PickedUnit *client) override;
    PickOutcome pickProvider(const PickedUnit *provider) override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QGroupBox *buildHeader();
    QGroupBox *buildBody();
    void connectActions();

    DataSet &vouchers() const override;
    QString voucherName() const override { return m_info.name; }
    void fillPartners();
    void showVoucher();
    void showTender(const QString &tender);
    bool refusesTypedAmount() const;
    bool takeTypedAmount();

    void moveTo(bool next) override;
    void newVoucher() override;
    void voidVoucher() override;
    void auditVoucher() override;
    void printShown() override;
    void pickPartner();
    PickOutcome pickedPartner(const PickedUnit *unit);

    VoucherData &m_data;
    VoucherKind m_kind;
    const VoucherKindInfo &m_info;
    TFM_BasicSet &m_picker;
    FillCombo m_fillCombo;
    KeyedComboBox *m_partner = nullptr;
    QLineEdit *m_amount = nullptr;
    QComboBox *m_tender = nullptr;
};
