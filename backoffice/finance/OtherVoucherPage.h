#pragma once

#include "OtherVoucherKinds.h"
#include "backoffice/masterdata/PickCaller.h"
#include "common/db/Lookups.h"

#include "VoucherPageFrame.h"

#include <functional>
#include <optional>

class DataSet;
class KeyedComboBox;
class OtherVoucherData;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class TFM_BasicSet;

// A page of the finance window holding other income or expenses: browsing the period's vouchers,
// new, void, audit, print, the type picker (and on income the client picker), Enter to the next
// box, and the audited (or read-only) voucher shown with its boxes disabled. The amount is split:
// leaving the amount box puts the whole amount into cash, leaving the cash box puts the rest on
// account. Every amount box is read by the rule of VoucherAmount: what is no amount is refused as
// the voucher is left, audited or printed, and stays in its box to be put right.
class OtherVoucherPage : public VoucherPageFrame, public PickTarget
{
    Q_OBJECT
public:
    using FillCombo = std::function<std::optional<Lookups::KeyedItems>(const QString &table)>;

    OtherVoucherPage(OtherVoucherData &data, OtherVoucherKind kind, TFM_BasicSet &picker, FillCombo fillCombo,
                     QWidget *parent = nullptr);
    ~OtherVoucherPage() override;

    OtherVoucherKind kind() const { return m_kind; }
    // The page comes into view: the period's vouchers, or in read-only mode the one voucher a
    // report loaded, kept as it is.
    void showPage(bool readOnly);
    // The amount and the type as the page shows them, which the print carries.
    QString shownAmount() const;
    QString shownType() const;

    // The income or expense type picker; the name chosen, if any.
    std::function<std::optional<QString>(bool income)> pickType;

    PickOutcome pickClient(const PickedUnit *client) override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QGroupBox *buildHeader();
    QGroupBox *buildBody();
    void connectActions();

    DataSet &vouchers() const override;
    QString voucherName() const override { return m_info.name; }
    void fillLists();
    void showVoucher();
    void writeAmount(const QString &field, const QString &text);
    QLineEdit *refusedAmountBox() const;
    bool refusesTypedAmounts();
    bool takeTypedAmounts();
    void leaveAmount();
    void leaveCash();

    void moveTo(bool next) override;
    void newVoucher() override;
    void voidVoucher() override;
    void auditVoucher() override;
    void printShown() override;
    void pickClientBox();
    void pickTypeBox();

    OtherVoucherData &m_data;
    OtherVoucherKind m_kind;
    const OtherVoucherKindInfo &m_info;
    TFM_BasicSet &m_picker;
    FillCombo m_fillCombo;
    KeyedComboBox *m_client = nullptr; // income only
    QComboBox *m_type = nullptr;
    QLineEdit *m_amount = nullptr;
    QLineEdit *m_cash = nullptr;
    QLineEdit *m_onAccount = nullptr;
};
