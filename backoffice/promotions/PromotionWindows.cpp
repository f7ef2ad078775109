/*
 * Adds promotions to the main window. It builds the data module on the main connection with a
 * context taken from the current session, creates the window over that module and the goods
 * picker, and registers two actions that open the window on one page each.
 */
#include "PromotionWindows.h"

#include "TFM_CXData.h"
#include "TFM_CuXiao.h"

#include "backoffice/core/TFM_Data.h"
#include "backoffice/core/TFM_Main.h"

PromotionWindows::PromotionWindows(ShellContext shell, TFM_BasicSet &goodsPicker)
    : m_shell(shell)
{
    TFM_Main &main = m_shell.main;
    // The lambda keeps a reference to main and reads the session on each call. So a drawn number
    // uses the workstation, period and operator current at save time.
    m_data = std::make_unique<TFM_CXData>(main.data()->ADOConn(), [&main] {
        const Session &s = main.session();
        return PromotionContext{s.CurPosID, s.CurQiJian, s.CurOperName};
    });
    m_window = new TFM_CuXiao(*m_data, goodsPicker, &main);
    registerActions();
}

// The window goes before its datasets and the picker it registered with, not with the main window.
PromotionWindows::~PromotionWindows()
{
    // m_data is a member, so its unique_ptr releases the datasets only after this body has deleted
    // the window.
    delete m_window;
}

void PromotionWindows::registerActions()
{
    TFM_Main &main = m_shell.main;
    // Both actions open the same modal window; only the page and the title differ.
    main.registerAction({QStringLiteral("A_CX_ZheKou"), PromotionValues::WholeShopDiscount, {}, true, [this] {
                             m_window->showPage(PromotionPage::Discount, QStringLiteral("全场促销"));
                         }});
    main.registerAction({QStringLiteral("A_CX_TeJia"), PromotionValues::SpecialPrice, {}, true, [this] {
                             m_window->showPage(PromotionPage::SpecialPrice, QStringLiteral("特价促销"));
                         }});
}
