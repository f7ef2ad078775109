/*
 * Wires the other-voucher pages into the finance window. The constructor creates one shared
 * OtherVoucherData. For each kind it then builds a page, hooks up its close, settings, print and
 * type-picker callbacks, and adds it to the window. It also registers a main-window action that
 * prepares that page and runs the window modally. print chooses an output and passes the page's
 * shown amount and type to OtherVoucherPrint.
 */
#include "OtherVoucherWindows.h"

#include "OtherVoucherData.h"
#include "OtherVoucherPage.h"
#include "OtherVoucherPrint.h"
#include "TFM_CaiWu.h"

#include "backoffice/core/TFM_Data.h"
#include "backoffice/core/TFM_Main.h"
#include "backoffice/masterdata/TFM_BSet.h"
#include "common/print/SystemReportOutput.h"

namespace {

constexpr int GeneralSettingsTab = 0; // 常规

} // namespace

OtherVoucherWindows::OtherVoucherWindows(ShellContext shell, TFM_CaiWu &window, TFM_BasicSet &clientPicker, Seams seams)
    : m_shell(shell)
    , m_window(window)
    , m_seams(std::move(seams))
{
    TFM_Main &main = m_shell.main;
    // main is captured by reference, so the period, operator and position are read from the
    // session at each call rather than at construction.
    m_data = std::make_unique<OtherVoucherData>(main.data()->ADOConn(), [&main] {
        const Session &s = main.session();
        return VoucherContext{s.CurQiJian, s.CurOperName, s.CurPosID};
    });
    TFM_Data &lookups = *main.data();
    // Every page's combos are filled from the named table with FNo as key and FName as text.
    const auto fillCombo = [&lookups](const QString &table) {
        return lookups.FillComboFromTable(table, {}, QStringLiteral("FNo"), QStringLiteral("FName"));
    };
    for (const OtherVoucherKindInfo &info : otherVoucherKinds()) {
        auto *page = new OtherVoucherPage(*m_data, info.kind, clientPicker, fillCombo);
        // These callbacks capture this, so they reach this object's window and seams whenever the
        // page fires them.
        page->closeWindow = [this] { m_window.reject(); };
        page->openSettings = [this] {
            if (m_seams.openSettings)
                m_seams.openSettings(GeneralSettingsTab);
        };
        page->openPrintSettings = m_seams.openPrintSettings;
        page->print = [this, kind = info.kind] { print(kind); };
        // The code-list window, in its type-picker role.
        if (auto *types = main.findChild<TFM_BSet *>())
            page->pickType = [types](bool income) { return types->pickType(income); };
        // Pages are indexed by int(kind) into a two-slot array, so the kinds' values must be 0 and
        // 1.
        m_pages[int(info.kind)] = page;
        const int index = m_window.addPage(page, info.name, [page](bool readOnly) { page->showPage(readOnly); });
        main.registerAction({info.action, info.name, {}, true, [this, index, caption = info.caption] {
                                 m_window.preparePage(index, caption);
                                 m_window.exec();
                             }});
    }
}

OtherVoucherWindows::~OtherVoucherWindows() = default;

void OtherVoucherWindows::loadReadOnly(OtherVoucherKind kind, const QString &number)
{
    // This only opens the voucher of that number in the data; the page shows it when it is next
    // shown read-only.
    m_data->openNumber(kind, number);
}

void OtherVoucherWindows::print(OtherVoucherKind kind)
{
    SystemReportOutput system(&m_window);
    // A seam output, when one is given and not null, replaces the system output. system lives only
    // for this call, so the context must not be kept beyond it.
    ReportOutput *output = m_seams.output ? m_seams.output() : nullptr;
    VoucherPrint::Context context{m_shell.main.session(), m_shell.programDir, output ? *output : system};
    const OtherVoucherPage &shown = page(kind);
    OtherVoucherPrint::print(*m_data, kind, {shown.shownAmount(), shown.shownType()}, context);
}
