/*
 * Builds the finance part of the main window: the voucher data, the voucher window and the windows
 * for payments, opening balances, other vouchers and statements. The constructor creates
 * VoucherData and TFM_CaiWu first, because wirePages, the registered actions and
 * OtherVoucherWindows all reach into m_window. Every action registered on the main window is a
 * closure that holds this, and each one prepares its window before running exec. Prints go to
 * m_output when a test has set one, otherwise to the system's printers. Read-only drill-downs run
 * through the same actions, so the module rights are tested there too.
 */
#include "FinanceWindows.h"

#include "OtherVoucherWindows.h"
#include "TFM_CaiWu.h"
#include "TFM_CaiWuFenXi.h"
#include "TFM_SFKuan.h"
#include "TFM_ZhangWu_Init.h"
#include "VoucherData.h"
#include "VoucherPrint.h"

#include "backoffice/core/TFM_Data.h"
#include "backoffice/core/TFM_Main.h"
#include "common/db/Sql.h"
#include "common/print/SystemReportOutput.h"
#include "common/ui/Prompt.h"

namespace {

// The tab index handed to openSettings from a voucher page's settings button.
constexpr int GeneralSettingsTab = 0; // 常规

} // namespace

FinanceWindows::FinanceWindows(ShellContext shell, TFM_BasicSet &partnerPicker, std::function<void(int tab)> openSettings,
                               std::function<void(const QString &voucherName)> openPrintSettings)
    : m_shell(shell)
{
    TFM_Main &main = m_shell.main;
    // The lambda reads the session each time it is called, so a new voucher takes the period,
    // operator and POS id current at that moment, not those at construction.
    m_data = std::make_unique<VoucherData>(main.data()->ADOConn(), [&main] {
        const Session &s = main.session();
        return VoucherContext{s.CurQiJian, s.CurOperName, s.CurPosID};
    });
    TFM_Data &data = *main.data();
    // The combo filler holds data by reference and fills the combo from the given table's FNo and
    // FName columns.
    m_window = new TFM_CaiWu(*m_data, main.session(), partnerPicker,
                             [&data](const QString &table) {
                                 return data.FillComboFromTable(table, {}, QStringLiteral("FNo"), QStringLiteral("FName"));
                             },
                             &main);
    wirePages(openSettings, openPrintSettings);
    registerActions();
    registerPaymentList();
    registerOpeningBalances();
    registerOtherVouchers(partnerPicker, openSettings, openPrintSettings);
    registerStatements();
}

// The window goes before its datasets and the picker it registered with, not with the main window.
FinanceWindows::~FinanceWindows()
{
    delete m_window;
}

void FinanceWindows::wirePages(const std::function<void(int tab)> &openSettings,
                               const std::function<void(const QString &voucherName)> &openPrintSettings)
{
    for (const VoucherKindInfo &info : voucherKinds()) {
        VoucherPage &page = m_window->page(info.kind);
        // openSettings may be empty; the guard turns the page's settings button into a no-op
        // instead of calling an empty std::function.
        page.openSettings = [openSettings] {
            if (openSettings)
                openSettings(GeneralSettingsTab);
        };
        page.openPrintSettings = openPrintSettings;
        // kind is captured by value, so each page prints its own voucher kind with the amount that
        // page shows.
        page.print = [this, kind = info.kind] { print(kind); };
    }
}

void FinanceWindows::print(VoucherKind kind)
{
    // A system output is built on every print, but it is used only when no test output has been
    // set.
    SystemReportOutput system(m_window);
    VoucherPrint::Context context{m_shell.main.session(), m_shell.programDir, m_output ? *m_output : system};
    VoucherPrint::print(*m_data, kind, m_window->page(kind).shownAmount(), context);
}

void FinanceWindows::registerActions()
{
    for (const VoucherKindInfo &info : voucherKinds())
        m_shell.main.registerAction({info.action, info.name, {}, true, [this, kind = info.kind] {
                                         m_window->prepare(kind);
                                         m_window->exec();
                                     }});
}

void FinanceWindows::registerPaymentList()
{
    // The payment window is created once here; every run of the action calls prepare on the same
    // instance again.
    m_payments = std::make_unique<TFM_SFKuan>(*m_shell.main.data(), &m_shell.main);
    m_shell.main.registerAction({QStringLiteral("A_CW_DJFuKuan"), QStringLiteral("按单据付款单"), {}, true, [this] {
                                     m_payments->prepare();
                                     m_payments->exec();
                                 }});
}

// The opening balances are entered only while the accounts are not opened; another workstation
// may have opened them since this one started.
void FinanceWindows::registerOpeningBalances()
{
    TFM_Main &main = m_shell.main;
    m_opening = std::make_unique<TFM_ZhangWu_Init>(*main.data(), &main);
    // The check runs on every click rather than at registration. The three actions share copies of
    // this lambda, which holds this.
    const auto open = [this](TFM_ZhangWu_Init::Page page) {
        if (OpeningBalances::accountsOpened(m_shell.main.data()->ADOConn())) {
            Prompt::instance().inform(OpeningBalances::AccountsOpenedMessage);
            return;
        }
        m_opening->prepare(page);
        m_opening->exec();
    };
    main.registerAction({QStringLiteral("Sys_KuCunCSH"), QStringLiteral("期初库存录入"), {}, true,
                         [open] { open(TFM_ZhangWu_Init::StockPage); }});
    main.registerAction({QStringLiteral("Sys_YSCSH"), QStringLiteral("期初应收账录入"), {}, true,
                         [open] { open(TFM_ZhangWu_Init::ReceivablePage); }});
    main.registerAction({QStringLiteral("Sys_YFCSH"), QStringLiteral("期初应付账录入"), {}, true,
                         [open] { open(TFM_ZhangWu_Init::PayablePage); }});
}

void FinanceWindows::registerStatements()
{
    m_statements = std::make_unique<TFM_CaiWuFenXi>(*m_shell.main.data(), &m_shell.main);
    const auto add = [this](const char *name, const QString &right, TFM_CaiWuFenXi::Page page) {
        // right is captured by value for the window title: SummaryTitle gives "财务管理-【" +
        // SummaryTitle + "】".
        m_shell.main.registerAction({QString::fromLatin1(name), right, {}, true, [this, right, page] {
                                         m_statements->prepare(page, QStringLiteral("财务管理-【") + right + QStringLiteral("】"));
                                         m_statements->exec();
                                     }});
    };
    add("A_CW_JYZK", TFM_CaiWuFenXi::SummaryTitle, TFM_CaiWuFenXi::SummaryPage);
    add("A_CW_YSYF", TFM_CaiWuFenXi::StatementTitle, TFM_CaiWuFenXi::StatementPage);
}

bool FinanceWindows::openVoucherReadOnly(VoucherKind kind, const QString &number)
{
    // Read-only mode is set before the action runs, because runAction is where the module right is
    // tested. If the action is refused, the mode is dropped so that the next ordinary open is
    // editable.
    m_window->prepareReadOnly(kind, number);
    const bool ran = m_shell.main.runAction(voucherKind(kind).action);
    if (!ran)
        m_window->dropReadOnly();
    return ran;
}

bool FinanceWindows::openVoucherReadOnly(const QString &number)
{
    // A first lookup with an empty group picks the ledger from the number alone, only to learn
    // which table to search.
    const std::optional<VoucherKind> ledger = voucherKindOf(number, {});
    if (!ledger)
        return false;
    const QString table = voucherKind(*ledger).table;
    // The table name is spliced into the SQL text, so it is checked as an identifier first.
    Sql::requireIdentifier(table);
    // The lowest id row with that number supplies FGroup; a number with no row gives null and
    // returns false.
    const QVariant group = Sql::scalar(m_data->database(),
                                       QStringLiteral("select FGroup from %1 where FDH=? order by id limit 1").arg(table),
                                       {number.trimmed()});
    if (group.isNull())
        return false;
    // The second lookup uses the stored FGroup to choose between, for example, receivables and
    // receipts for a "YS" number.
    const std::optional<VoucherKind> kind = voucherKindOf(number, group.toString());
    return kind && openVoucherReadOnly(*kind, number);
}

void FinanceWindows::registerOtherVouchers(TFM_BasicSet &clientPicker, const std::function<void(int tab)> &openSettings,
                                           const std::function<void(const QString &voucherName)> &openPrintSettings)
{
    // m_output is passed as a getter, so a setReportOutput made after construction also reaches
    // the other vouchers' prints.
    m_otherVouchers = std::make_unique<OtherVoucherWindows>(
        m_shell, *m_window, clientPicker,
        OtherVoucherWindows::Seams{openSettings, openPrintSettings, [this] { return m_output; }});
}
