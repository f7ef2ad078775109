#pragma once

#include "VoucherKinds.h"

#include "backoffice/core/ShellContext.h"

#include <QString>
#include <functional>
#include <memory>

class OtherVoucherWindows;
class ReportOutput;
class TFM_BasicSet;
class TFM_CaiWu;
class TFM_CaiWuFenXi;
class TFM_SFKuan;
class TFM_ZhangWu_Init;
class VoucherData;

// The finance vouchers added to the main window: the voucher window and the actions that open it
// on each page, each testing the module right named after its voucher.
class FinanceWindows
{
public:
    // openSettings opens the settings window on a tab, openPrintSettings the print settings of a
    // voucher name, each through its action.
    FinanceWindows(ShellContext shell, TFM_BasicSet &partnerPicker, std::function<void(int tab)> openSettings,
                   std::function<void(const QString &voucherName)> openPrintSettings);
    ~FinanceWindows();

    TFM_CaiWu &voucherWindow() { return *m_window; }

    // Shows the vouchers of a kind with that number read-only ("调阅"), as a report's drill-down
    // opens them: through the kind's action, so its module right is tested. False when the action
    // refused (the read-only mode is then dropped again) or was not run.
    bool openVoucherReadOnly(VoucherKind kind, const QString &number);
    // The same for a number alone: "YS" numbers receivables and receipts, "YF" payables and
    // payments, the stored row's FGroup tells which. False for a number no voucher has.
    bool openVoucherReadOnly(const QString &number);

    // Other income and expenses, pages 4 and 5 of the voucher window.
    OtherVoucherWindows &otherVouchers() { return *m_otherVouchers; }

    // Where prints go instead of the system's printers (tests); not owned.
    void setReportOutput(ReportOutput *output) { m_output = output; }

private:
    void wirePages(const std::function<void(int tab)> &openSettings,
                   const std::function<void(const QString &voucherName)> &openPrintSettings);
    void print(VoucherKind kind);
    void registerActions();
    void registerPaymentList();
    void registerOpeningBalances();
    void registerOtherVouchers(TFM_BasicSet &clientPicker, const std::function<void(int tab)> &openSettings,
                               const std::function<void(const QString &voucherName)> &openPrintSettings);
    void registerStatements();

    ShellContext m_shell;
    std::unique_ptr<VoucherData> m_data;
    TFM_CaiWu *m_window = nullptr;
    ReportOutput *m_output = nullptr;
    std::unique_ptr<TFM_SFKuan> m_payments; // 按单据付款单
    std::unique_ptr<TFM_ZhangWu_Init> m_opening; // 期初数据录入
    std::unique_ptr<OtherVoucherWindows> m_otherVouchers;
    std::unique_ptr<TFM_CaiWuFenXi> m_statements; // the business summary and the receivable/payable statement
};
