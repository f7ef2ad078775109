/*
 * Builds the one list window that four main-window actions share, and wires the document windows'
 * presets into it. Each action selects a page of that window and runs it modally. The stock window
 * only fills the detail filters. The document window fills them and then runs an action, and
 * resets them when that action is refused.
 */
#include "StockListWindows.h"

#include "TFM_JXCHZ.h"
#include "backoffice/core/TFM_Data.h"
#include "backoffice/core/TFM_Main.h"
#include "backoffice/documents/DocumentWindows.h"
#include "backoffice/documents/TFM_JXC.h"

StockListWindows::StockListWindows(ShellContext shell, DocumentWindows &documents)
    : m_shell(shell)
{
    TFM_Main &main = m_shell.main;
    m_window = new TFM_JXCHZ(*main.data(), &main);
    registerActions();
    // This hook only fills the detail filters; the window opens later through an action.
    documents.stockWindow().setMovementDetailPreset([this](const MovementDetailPreset &preset) { m_window->applyPreset(preset); });
    documents.documentWindow().setMovementDetailOpener([this](const MovementDetailPreset &preset) { openDetail(preset); });
}

void StockListWindows::registerActions()
{
    struct Opening
    {
        const char *name;
        QString caption;
        bool testsRight;
        TFM_JXCHZ::Page page;
        bool warrantyNote;
    };
    const Opening openings[] = {
        {"A_Depot_JXCHZ", QStringLiteral("商品进销存变动表"), false, TFM_JXCHZ::SummaryPage, false},
        {"A_CGGoDepotMX", QStringLiteral("采购明细表"), true, TFM_JXCHZ::PurchasePage, false},
        {"A_XS_OutDepotMX", QStringLiteral("销售明细表"), true, TFM_JXCHZ::SalesPage, false},
        {"A_XS_ZBQFind", QStringLiteral("质保期查询"), true, TFM_JXCHZ::SalesPage, true},
    };
    for (const Opening &o : openings)
        m_shell.main.registerAction({QString::fromLatin1(o.name), o.caption, {}, o.testsRight, [this, o] {
                                         m_window->prepare(o.page, o.caption, o.warrantyNote);
                                         m_window->exec();
                                     }});
}

// The document window's "入库调阅" and "出库调阅": the preset holds only for a list the operator may
// open; a refused action leaves the window as it was.
void StockListWindows::openDetail(const MovementDetailPreset &preset)
{
    m_window->applyPreset(preset);
    if (!m_shell.main.runAction(preset.action))
        m_window->resetPresets();
}
